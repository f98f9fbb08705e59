<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>ConfirmationAlert</name>
    <message>
        <source>Uninstall Glintwave?</source>
        <extracomment>The title of the alert that asks to confirm the removal.</extracomment>
        <translation>Désinstaller Glintwave&#xa0;?</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <extracomment>The alert&apos;s button that starts the removal.</extracomment>
        <translation>Désinstaller</translation>
    </message>
    <message>
        <source>The following will be removed:</source>
        <extracomment>The alert&apos;s message, above the list of what the removal takes, one component a line.</extracomment>
        <translation>Les éléments suivants seront supprimés&#xa0;:</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Glintwave logo</source>
        <extracomment>The logo&apos;s name for screen readers.</extracomment>
        <translation>Logo de Glintwave</translation>
    </message>
    <message>
        <source>A white wave and a four-pointed star on a blue tile</source>
        <extracomment>What the logo shows, for screen readers.</extracomment>
        <translation>Une vague blanche et une étoile à quatre branches sur un carré bleu</translation>
    </message>
    <message>
        <source>Glintwave</source>
        <extracomment>The product&apos;s name, shown large in the header; a name, so it usually stays as it is.</extracomment>
        <translation>Glintwave</translation>
    </message>
    <message>
        <source>Uninstaller</source>
        <extracomment>Shown under the product&apos;s name: what this program is.</extracomment>
        <translation>Désinstallateur</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <extracomment>The header&apos;s button while every found component is ticked: unticks them all.</extracomment>
        <translation>Tout désélectionner</translation>
    </message>
    <message>
        <source>Select All</source>
        <extracomment>The header&apos;s button otherwise: ticks every component that was found.</extracomment>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Glintwave was not found on this system.</source>
        <translation>Glintwave est introuvable sur ce système.</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Before the removal: ends the program and removes nothing.</extracomment>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <extracomment>Before the removal: asks to confirm, then removes the ticked components.</extracomment>
        <translation>Désinstaller</translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>After the removal: ends the program.</extracomment>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>This uninstaller will move itself to the Trash.</source>
        <extracomment>After a removal without failures: &quot;Close&quot; moves this program itself to the desktop&apos;s Trash.</extracomment>
        <translation>Ce programme sera mis à la corbeille.</translation>
    </message>
    <message>
        <source>This uninstaller could not move itself to the Trash.

%1

It stays at %2.</source>
        <translation>Ce programme n’a pas pu être mis à la corbeille.

%1

Il reste à l’emplacement %2.</translation>
    </message>
</context>
<context>
    <name>RowView</name>
    <message>
        <source>Not installed</source>
        <translation>Non installé</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Supprimé</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Ignoré</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A failed component&apos;s outcome as a screen reader reads it: %1 is &quot;Failed&quot;, %2 the reason.</extracomment>
        <translation>%1&#xa0;: %2</translation>
    </message>
</context>
</TS>
