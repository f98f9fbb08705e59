<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CommandLine</name>
    <message>
        <source>Unknown option “%1”.</source>
        <translation>Option inconnue « %1 ».</translation>
    </message>
    <message>
        <source>Unknown component “%1”. The components are: %2.</source>
        <translation>Composant inconnu « %1 ». Les composants sont : %2.</translation>
    </message>
    <message>
        <source>--list and --remove cannot be used together.</source>
        <translation>--list et --remove ne peuvent pas être utilisés ensemble.</translation>
    </message>
    <message>
        <source>--remove needs --all or the names of the components to remove.</source>
        <translation>--remove demande --all ou les noms des composants à supprimer.</translation>
    </message>
    <message>
        <source>--remove takes either --all or names of components, not both.</source>
        <translation>--remove prend soit --all, soit des noms de composants, pas les deux.</translation>
    </message>
    <message>
        <source>%1 can only be used with --remove.</source>
        <translation>%1 ne peut être utilisé qu’avec --remove.</translation>
    </message>
    <message>
        <source>%1 can only be used with --list or --remove.</source>
        <translation>%1 ne peut être utilisé qu’avec --list ou --remove.</translation>
    </message>
    <message>
        <source>Unexpected argument “%1”.</source>
        <translation>Argument inattendu « %1 ».</translation>
    </message>
    <message>
        <source>Run glintwave-uninstaller --help to see the options.</source>
        <translation>Lancez glintwave-uninstaller --help pour voir les options.</translation>
    </message>
    <message>
        <source>Nothing to remove.</source>
        <translation>Rien à supprimer.</translation>
    </message>
    <message>
        <source>These components would be removed:</source>
        <translation>Ces composants seraient supprimés :</translation>
    </message>
    <message>
        <source>Nothing was removed: standard input is not a terminal, so the removal cannot be confirmed. Add --yes to remove without asking.</source>
        <translation>Rien n’a été supprimé : l’entrée standard n’est pas un terminal, la suppression ne peut donc pas être confirmée. Ajoutez --yes pour supprimer sans demander.</translation>
    </message>
    <message>
        <source>Nothing was removed.</source>
        <translation>Rien n’a été supprimé.</translation>
    </message>
    <message>
        <source>The system-wide components need an administrator&apos;s authorisation.</source>
        <translation>Les composants du système demandent l’autorisation d’un administrateur.</translation>
    </message>
    <message>
        <source>These components will be removed:</source>
        <translation>Ces composants vont être supprimés :</translation>
    </message>
    <message>
        <source>Remove this component? [y/N]</source>
        <translation>Supprimer ce composant ? [y/N]</translation>
    </message>
    <message>
        <source>Remove these %1 components? [y/N]</source>
        <translation>Supprimer ces %1 composants ? [y/N]</translation>
    </message>
    <message>
        <source>No display found. Run glintwave-uninstaller --help to remove from a terminal.</source>
        <translation>Aucun affichage trouvé. Lancez glintwave-uninstaller --help pour supprimer depuis un terminal.</translation>
    </message>
    <message>
        <source>Usage: glintwave-uninstaller [--list | --remove (--all | NAME...)] [OPTION...]
Removes the Glintwave audio plug-in. Without options it opens its window.

  --list            list the components, whether each is installed and whether
                    it needs administrator rights
  --remove NAME...  remove the named components that are installed
  --remove --all    remove every component that is installed
  --yes             remove without asking first
  --dry-run         show what would be removed, and remove nothing
  --json            write the report as one JSON object to standard output
  --all-users       as root: also the home components of every account
  --user ACCOUNT...
                    as root: also the home components of the named accounts
  --account-timeout SECONDS
                    give up on an account&apos;s removal after SECONDS (default 300)
  --help            show this help and end
  --version         show the version and end

Components: %1

Exit status:
  0  every selected component removed, or nothing to do
  1  at least one component failed or could not be examined
  2  wrong arguments, or the removal was not confirmed
  3  the administrator&apos;s authorisation was cancelled or refused, or could not
     be asked for, or the root side refused the batch: nothing system-wide was
     touched
  4  the report could not be written to standard output
</source>
        <extracomment>Every line at most 80 columns wide once %1 is filled in (a wide character takes two), and the descriptions of the options, like those of the exit statuses, start in one column.</extracomment>
        <translation>Usage : glintwave-uninstaller [--list | --remove (--all | NOM...)] [OPTION...]
Supprime le plug-in audio Glintwave. Sans option, il ouvre sa fenêtre.

  --list            lister les composants, si chacun est installé et s’il
                    demande les droits d’administrateur
  --remove NOM...   supprimer les composants nommés qui sont installés
  --remove --all    supprimer tous les composants installés
  --yes             supprimer sans demander d’abord
  --dry-run         montrer ce qui serait supprimé, et ne rien supprimer
  --json            écrire le rapport en un seul objet JSON sur la sortie
                    standard
  --all-users       en root : aussi les composants du dossier personnel de
                    chaque compte
  --user COMPTE...  en root : aussi les composants du dossier personnel des
                    comptes nommés
  --account-timeout SECONDES
                    abandonner la suppression dans un compte après SECONDES
                    (300 par défaut)
  --help            afficher cette aide et terminer
  --version         afficher la version et terminer

Composants : %1

Code de sortie :
  0  chaque composant choisi supprimé, ou rien à faire
  1  au moins un composant a échoué ou n’a pas pu être examiné
  2  arguments erronés, ou suppression non confirmée
  3  l’autorisation de l’administrateur a été annulée ou refusée, ou n’a pas
     pu être demandée, ou le côté root a refusé le lot : rien n’a été touché
     au niveau du système
  4  le rapport n’a pas pu être écrit sur la sortie standard
</translation>
    </message>
    <message>
        <source>The report could not be written to standard output: %1. Nothing was removed.</source>
        <translation>Le rapport n’a pas pu être écrit sur la sortie standard : %1. Rien n’a été supprimé.</translation>
    </message>
    <message>
        <source>The report could not be written to standard output: %1. The removal has run, and its exit status would have been %2.</source>
        <translation>Le rapport n’a pas pu être écrit sur la sortie standard : %1. La suppression a eu lieu, et son code de sortie aurait été %2.</translation>
    </message>
    <message>
        <source>--all-users and --user cannot be used together.</source>
        <translation>--all-users et --user ne peuvent pas être utilisés ensemble.</translation>
    </message>
    <message>
        <source>--user needs the names of accounts.</source>
        <translation>--user demande des noms de comptes.</translation>
    </message>
    <message>
        <source>%1 needs root rights: run it as root, for example with sudo. Nothing was removed.</source>
        <translation>%1 demande les droits de root : lancez-le en root, par exemple avec sudo. Rien n’a été supprimé.</translation>
    </message>
    <message>
        <source>%1 can only be used with --all-users or --user.</source>
        <translation>%1 ne peut être utilisé qu’avec --all-users ou --user.</translation>
    </message>
    <message>
        <source>--account-timeout needs a number of seconds from 1 to 86400, not “%1”.</source>
        <translation>--account-timeout attend un nombre de secondes de 1 à 86400, pas « %1 ».</translation>
    </message>
    <message>
        <source>Unknown account “%1”.</source>
        <translation>Compte inconnu « %1 ».</translation>
    </message>
    <message>
        <source>No entry was written to the system journal: it is not running.</source>
        <translation>Aucune entrée n’a été écrite dans le journal du système : il ne fonctionne pas.</translation>
    </message>
</context>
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
