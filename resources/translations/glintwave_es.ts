<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>CommandLine</name>
    <message>
        <source>Unknown option “%1”.</source>
        <translation>Opción desconocida «%1».</translation>
    </message>
    <message>
        <source>Unknown component “%1”. The components are: %2.</source>
        <translation>Componente desconocido «%1». Los componentes son: %2.</translation>
    </message>
    <message>
        <source>--list and --remove cannot be used together.</source>
        <translation>--list y --remove no se pueden usar juntos.</translation>
    </message>
    <message>
        <source>--remove needs --all or the names of the components to remove.</source>
        <translation>--remove necesita --all o los nombres de los componentes que eliminar.</translation>
    </message>
    <message>
        <source>--remove takes either --all or names of components, not both.</source>
        <translation>--remove admite --all o nombres de componentes, no ambos.</translation>
    </message>
    <message>
        <source>%1 can only be used with --remove.</source>
        <translation>%1 solo se puede usar con --remove.</translation>
    </message>
    <message>
        <source>%1 can only be used with --list or --remove.</source>
        <translation>%1 solo se puede usar con --list o --remove.</translation>
    </message>
    <message>
        <source>Unexpected argument “%1”.</source>
        <translation>Argumento inesperado «%1».</translation>
    </message>
    <message>
        <source>Run glintwave-uninstaller --help to see the options.</source>
        <translation>Ejecute glintwave-uninstaller --help para ver las opciones.</translation>
    </message>
    <message>
        <source>Nothing to remove.</source>
        <translation>Nada que eliminar.</translation>
    </message>
    <message>
        <source>These components would be removed:</source>
        <translation>Se eliminarían estos componentes:</translation>
    </message>
    <message>
        <source>Nothing was removed: standard input is not a terminal, so the removal cannot be confirmed. Add --yes to remove without asking.</source>
        <translation>No se eliminó nada: la entrada estándar no es un terminal, así que no se puede confirmar la eliminación. Añada --yes para eliminar sin preguntar.</translation>
    </message>
    <message>
        <source>Nothing was removed.</source>
        <translation>No se eliminó nada.</translation>
    </message>
    <message>
        <source>The system-wide components need an administrator&apos;s authorisation.</source>
        <translation>Los componentes del sistema necesitan la autorización de un administrador.</translation>
    </message>
    <message>
        <source>These components will be removed:</source>
        <translation>Se eliminarán estos componentes:</translation>
    </message>
    <message>
        <source>Remove this component? [y/N]</source>
        <translation>¿Eliminar este componente? [y/N]</translation>
    </message>
    <message>
        <source>Remove these %1 components? [y/N]</source>
        <translation>¿Eliminar estos %1 componentes? [y/N]</translation>
    </message>
    <message>
        <source>No display found. Run glintwave-uninstaller --help to remove from a terminal.</source>
        <translation>No se encontró ninguna pantalla. Ejecute glintwave-uninstaller --help para eliminar desde un terminal.</translation>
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
        <translation>Uso: glintwave-uninstaller [--list | --remove (--all | NOMBRE...)] [OPCIÓN...]
Elimina el plug-in de audio Glintwave. Sin opciones abre su ventana.

  --list              listar los componentes, si cada uno está instalado y si
                      necesita derechos de administrador
  --remove NOMBRE...  eliminar los componentes nombrados que estén instalados
  --remove --all      eliminar todos los componentes instalados
  --yes               eliminar sin preguntar antes
  --dry-run           mostrar lo que se eliminaría, sin eliminar nada
  --json              escribir el informe como un objeto JSON en la salida
                      estándar
  --all-users         como root: también los componentes de la carpeta
                      personal de cada cuenta
  --user CUENTA...    como root: también los componentes de la carpeta
                      personal de las cuentas nombradas
  --account-timeout SEGUNDOS
                      abandonar la eliminación en una cuenta tras SEGUNDOS
                      (300 por omisión)
  --help              mostrar esta ayuda y terminar
  --version           mostrar la versión y terminar

Componentes: %1

Estado de salida:
  0  cada componente elegido eliminado, o nada que hacer
  1  al menos un componente falló o no se pudo examinar
  2  argumentos incorrectos, o la eliminación no se confirmó
  3  la autorización del administrador se canceló o se denegó, o no se pudo
     pedir, o el lado root rechazó el lote: no se tocó nada del sistema
  4  el informe no se pudo escribir en la salida estándar
</translation>
    </message>
    <message>
        <source>The report could not be written to standard output: %1. Nothing was removed.</source>
        <translation>El informe no se pudo escribir en la salida estándar: %1. No se eliminó nada.</translation>
    </message>
    <message>
        <source>The report could not be written to standard output: %1. The removal has run, and its exit status would have been %2.</source>
        <translation>El informe no se pudo escribir en la salida estándar: %1. La eliminación se ha realizado y su estado de salida habría sido %2.</translation>
    </message>
    <message>
        <source>--all-users and --user cannot be used together.</source>
        <translation>--all-users y --user no se pueden usar juntos.</translation>
    </message>
    <message>
        <source>--user needs the names of accounts.</source>
        <translation>--user necesita los nombres de las cuentas.</translation>
    </message>
    <message>
        <source>%1 needs root rights: run it as root, for example with sudo. Nothing was removed.</source>
        <translation>%1 necesita derechos de root: ejecútelo como root, por ejemplo con sudo. No se eliminó nada.</translation>
    </message>
    <message>
        <source>%1 can only be used with --all-users or --user.</source>
        <translation>%1 solo se puede usar con --all-users o --user.</translation>
    </message>
    <message>
        <source>--account-timeout needs a number of seconds from 1 to 86400, not “%1”.</source>
        <translation>--account-timeout necesita un número de segundos de 1 a 86400, no «%1».</translation>
    </message>
    <message>
        <source>Unknown account “%1”.</source>
        <translation>Cuenta desconocida «%1».</translation>
    </message>
    <message>
        <source>No entry was written to the system journal: it is not running.</source>
        <translation>No se escribió ninguna entrada en el registro del sistema: no está en marcha.</translation>
    </message>
</context>
<context>
    <name>ConfirmationAlert</name>
    <message>
        <source>Uninstall Glintwave?</source>
        <extracomment>The title of the alert that asks to confirm the removal.</extracomment>
        <translation>¿Desinstalar Glintwave?</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <extracomment>The alert&apos;s button that starts the removal.</extracomment>
        <translation>Desinstalar</translation>
    </message>
    <message>
        <source>The following will be removed:</source>
        <extracomment>The alert&apos;s message, above the list of what the removal takes, one component a line.</extracomment>
        <translation>Se eliminará lo siguiente:</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Glintwave logo</source>
        <extracomment>The logo&apos;s name for screen readers.</extracomment>
        <translation>Logotipo de Glintwave</translation>
    </message>
    <message>
        <source>A white wave and a four-pointed star on a blue tile</source>
        <extracomment>What the logo shows, for screen readers.</extracomment>
        <translation>Una onda blanca y una estrella de cuatro puntas sobre un recuadro azul</translation>
    </message>
    <message>
        <source>Glintwave</source>
        <extracomment>The product&apos;s name, shown large in the header; a name, so it usually stays as it is.</extracomment>
        <translation>Glintwave</translation>
    </message>
    <message>
        <source>Uninstaller</source>
        <extracomment>Shown under the product&apos;s name: what this program is.</extracomment>
        <translation>Desinstalador</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <extracomment>The header&apos;s button while every found component is ticked: unticks them all.</extracomment>
        <translation>Deseleccionar todo</translation>
    </message>
    <message>
        <source>Select All</source>
        <extracomment>The header&apos;s button otherwise: ticks every component that was found.</extracomment>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Glintwave was not found on this system.</source>
        <translation>No se ha encontrado Glintwave.</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Before the removal: ends the program and removes nothing.</extracomment>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <extracomment>Before the removal: asks to confirm, then removes the ticked components.</extracomment>
        <translation>Desinstalar</translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>After the removal: ends the program.</extracomment>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>This uninstaller will move itself to the Trash.</source>
        <extracomment>After a removal without failures: &quot;Close&quot; moves this program itself to the desktop&apos;s Trash.</extracomment>
        <translation>Este desinstalador se moverá a la papelera.</translation>
    </message>
    <message>
        <source>This uninstaller could not move itself to the Trash.

%1

It stays at %2.</source>
        <translation>Este desinstalador no se ha podido mover a la papelera.

%1

Sigue en %2.</translation>
    </message>
</context>
<context>
    <name>RowView</name>
    <message>
        <source>Not installed</source>
        <translation>No instalado</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Eliminado</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Omitido</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fallido</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A failed component&apos;s outcome as a screen reader reads it: %1 is &quot;Failed&quot;, %2 the reason.</extracomment>
        <translation>%1: %2</translation>
    </message>
</context>
</TS>
