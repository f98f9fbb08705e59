<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>Unknown option “%1”.</source>
        <translation>Unbekannte Option „%1“.</translation>
    </message>
    <message>
        <source>Unknown component “%1”. The components are: %2.</source>
        <translation>Unbekannte Komponente „%1“. Die Komponenten sind: %2.</translation>
    </message>
    <message>
        <source>--list and --remove cannot be used together.</source>
        <translation>--list und --remove können nicht zusammen verwendet werden.</translation>
    </message>
    <message>
        <source>--remove needs --all or the names of the components to remove.</source>
        <translation>--remove braucht --all oder die Namen der zu entfernenden Komponenten.</translation>
    </message>
    <message>
        <source>--remove takes either --all or names of components, not both.</source>
        <translation>--remove nimmt entweder --all oder Namen von Komponenten, nicht beides.</translation>
    </message>
    <message>
        <source>%1 can only be used with --remove.</source>
        <translation>%1 kann nur mit --remove verwendet werden.</translation>
    </message>
    <message>
        <source>%1 can only be used with --list or --remove.</source>
        <translation>%1 kann nur mit --list oder --remove verwendet werden.</translation>
    </message>
    <message>
        <source>Unexpected argument “%1”.</source>
        <translation>Unerwartetes Argument „%1“.</translation>
    </message>
    <message>
        <source>Run glintwave-uninstaller --help to see the options.</source>
        <translation>Mit glintwave-uninstaller --help werden die Optionen angezeigt.</translation>
    </message>
    <message>
        <source>Nothing to remove.</source>
        <translation>Nichts zu entfernen.</translation>
    </message>
    <message>
        <source>These components would be removed:</source>
        <translation>Diese Komponenten würden entfernt:</translation>
    </message>
    <message>
        <source>Nothing was removed: standard input is not a terminal, so the removal cannot be confirmed. Add --yes to remove without asking.</source>
        <translation>Nichts wurde entfernt: Die Standardeingabe ist kein Terminal, daher kann das Entfernen nicht bestätigt werden. Mit --yes wird ohne Nachfrage entfernt.</translation>
    </message>
    <message>
        <source>Nothing was removed.</source>
        <translation>Nichts wurde entfernt.</translation>
    </message>
    <message>
        <source>The system-wide components need an administrator&apos;s authorisation.</source>
        <translation>Die systemweiten Komponenten brauchen die Autorisierung eines Administrators.</translation>
    </message>
    <message>
        <source>These components will be removed:</source>
        <translation>Diese Komponenten werden entfernt:</translation>
    </message>
    <message>
        <source>Remove this component? [y/N]</source>
        <translation>Diese Komponente entfernen? [y/N]</translation>
    </message>
    <message>
        <source>Remove these %1 components? [y/N]</source>
        <translation>Diese %1 Komponenten entfernen? [y/N]</translation>
    </message>
    <message>
        <source>No display found. Run glintwave-uninstaller --help to remove from a terminal.</source>
        <translation>Kein Bildschirm gefunden. Mit glintwave-uninstaller --help erfahren Sie, wie Sie im Terminal entfernen.</translation>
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
        <translation>Aufruf: glintwave-uninstaller [--list | --remove (--all | NAME...)] [OPTION...]
Entfernt das Audio-Plug-in Glintwave. Ohne Optionen öffnet es sein Fenster.

  --list            die Komponenten auflisten: ob jede installiert ist und ob
                    sie Administratorrechte braucht
  --remove NAME...  die genannten Komponenten entfernen, die installiert sind
  --remove --all    jede installierte Komponente entfernen
  --yes             entfernen, ohne vorher zu fragen
  --dry-run         zeigen, was entfernt würde, und nichts entfernen
  --json            den Bericht als ein JSON-Objekt auf die Standardausgabe
                    schreiben
  --all-users       als root: auch die Komponenten im Home-Ordner jedes Kontos
  --user KONTO...   als root: auch die Komponenten im Home-Ordner der
                    genannten Konten
  --account-timeout SEKUNDEN
                    das Entfernen in einem Konto nach SEKUNDEN abbrechen
                    (Standard: 300)
  --help            diese Hilfe zeigen und enden
  --version         die Version zeigen und enden

Komponenten: %1

Rückgabewert:
  0  jede gewählte Komponente entfernt, oder nichts zu tun
  1  mindestens eine Komponente fehlgeschlagen oder nicht prüfbar
  2  falsche Argumente, oder das Entfernen wurde nicht bestätigt
  3  die Autorisierung des Administrators wurde abgebrochen oder verweigert
     oder konnte nicht erfragt werden, oder die Root-Seite lehnte den Stapel
     ab: systemweit wurde nichts berührt
  4  der Bericht konnte nicht auf die Standardausgabe geschrieben werden
</translation>
    </message>
    <message>
        <source>The report could not be written to standard output: %1. Nothing was removed.</source>
        <translation>Der Bericht konnte nicht auf die Standardausgabe geschrieben werden: %1. Es wurde nichts entfernt.</translation>
    </message>
    <message>
        <source>The report could not be written to standard output: %1. The removal has run, and its exit status would have been %2.</source>
        <translation>Der Bericht konnte nicht auf die Standardausgabe geschrieben werden: %1. Das Entfernen ist gelaufen; sein Rückgabewert wäre %2 gewesen.</translation>
    </message>
    <message>
        <source>--all-users and --user cannot be used together.</source>
        <translation>--all-users und --user können nicht zusammen verwendet werden.</translation>
    </message>
    <message>
        <source>--user needs the names of accounts.</source>
        <translation>--user braucht die Namen von Konten.</translation>
    </message>
    <message>
        <source>%1 needs root rights: run it as root, for example with sudo. Nothing was removed.</source>
        <translation>%1 braucht root-Rechte: Führen Sie es als root aus, zum Beispiel mit sudo. Nichts wurde entfernt.</translation>
    </message>
    <message>
        <source>%1 can only be used with --all-users or --user.</source>
        <translation>%1 kann nur mit --all-users oder --user verwendet werden.</translation>
    </message>
    <message>
        <source>--account-timeout needs a number of seconds from 1 to 86400, not “%1”.</source>
        <translation>--account-timeout braucht eine Zahl von Sekunden von 1 bis 86400, nicht „%1“.</translation>
    </message>
    <message>
        <source>Unknown account “%1”.</source>
        <translation>Unbekanntes Konto „%1“.</translation>
    </message>
    <message>
        <source>No entry was written to the system journal: it is not running.</source>
        <translation>Es wurde kein Eintrag in das Systemjournal geschrieben: Es läuft nicht.</translation>
    </message>
</context>
<context>
    <name>ConfirmationAlert</name>
    <message>
        <source>Uninstall Glintwave?</source>
        <extracomment>The title of the alert that asks to confirm the removal.</extracomment>
        <translation>Glintwave deinstallieren?</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <extracomment>The alert&apos;s button that starts the removal.</extracomment>
        <translation>Deinstallieren</translation>
    </message>
    <message>
        <source>The following will be removed:</source>
        <extracomment>The alert&apos;s message, above the list of what the removal takes, one component a line.</extracomment>
        <translation>Folgendes wird entfernt:</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Glintwave logo</source>
        <extracomment>The logo&apos;s name for screen readers.</extracomment>
        <translation>Glintwave-Logo</translation>
    </message>
    <message>
        <source>A white wave and a four-pointed star on a blue tile</source>
        <extracomment>What the logo shows, for screen readers.</extracomment>
        <translation>Eine weiße Welle und ein vierzackiger Stern auf einer blauen Kachel</translation>
    </message>
    <message>
        <source>Glintwave</source>
        <extracomment>The product&apos;s name, shown large in the header; a name, so it usually stays as it is.</extracomment>
        <translation>Glintwave</translation>
    </message>
    <message>
        <source>Uninstaller</source>
        <extracomment>Shown under the product&apos;s name: what this program is.</extracomment>
        <translation>Deinstallationsprogramm</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <extracomment>The header&apos;s button while every found component is ticked: unticks them all.</extracomment>
        <translation>Alle abwählen</translation>
    </message>
    <message>
        <source>Select All</source>
        <extracomment>The header&apos;s button otherwise: ticks every component that was found.</extracomment>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Glintwave was not found on this system.</source>
        <translation>Glintwave wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Before the removal: ends the program and removes nothing.</extracomment>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <extracomment>Before the removal: asks to confirm, then removes the ticked components.</extracomment>
        <translation>Deinstallieren</translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>After the removal: ends the program.</extracomment>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>This uninstaller will move itself to the Trash.</source>
        <extracomment>After a removal without failures: &quot;Close&quot; moves this program itself to the desktop&apos;s Trash.</extracomment>
        <translation>Dieses Programm wird in den Papierkorb verschoben.</translation>
    </message>
    <message>
        <source>This uninstaller could not move itself to the Trash.

%1

It stays at %2.</source>
        <translation>Dieses Programm konnte nicht in den Papierkorb verschoben werden.

%1

Es bleibt unter %2.</translation>
    </message>
</context>
<context>
    <name>RowView</name>
    <message>
        <source>Not installed</source>
        <translation>Nicht installiert</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Entfernt</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A failed component&apos;s outcome as a screen reader reads it: %1 is &quot;Failed&quot;, %2 the reason.</extracomment>
        <translation>%1: %2</translation>
    </message>
</context>
</TS>
