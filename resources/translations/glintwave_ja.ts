<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>CommandLine</name>
    <message>
        <source>Unknown option “%1”.</source>
        <translation>不明なオプション「%1」。</translation>
    </message>
    <message>
        <source>Unknown component “%1”. The components are: %2.</source>
        <translation>不明なコンポーネント「%1」。コンポーネントは次のとおりです: %2。</translation>
    </message>
    <message>
        <source>--list and --remove cannot be used together.</source>
        <translation>--list と --remove は同時に使用できません。</translation>
    </message>
    <message>
        <source>--remove needs --all or the names of the components to remove.</source>
        <translation>--remove には --all か、削除するコンポーネントの名前が必要です。</translation>
    </message>
    <message>
        <source>--remove takes either --all or names of components, not both.</source>
        <translation>--remove には --all かコンポーネントの名前のどちらか一方を指定します。</translation>
    </message>
    <message>
        <source>%1 can only be used with --remove.</source>
        <translation>%1 は --remove と一緒にのみ使用できます。</translation>
    </message>
    <message>
        <source>%1 can only be used with --list or --remove.</source>
        <translation>%1 は --list または --remove と一緒にのみ使用できます。</translation>
    </message>
    <message>
        <source>Unexpected argument “%1”.</source>
        <translation>予期しない引数「%1」。</translation>
    </message>
    <message>
        <source>Run glintwave-uninstaller --help to see the options.</source>
        <translation>オプションを見るには glintwave-uninstaller --help を実行してください。</translation>
    </message>
    <message>
        <source>Nothing to remove.</source>
        <translation>削除するものはありません。</translation>
    </message>
    <message>
        <source>These components would be removed:</source>
        <translation>次のコンポーネントが削除されます（試行のみ）:</translation>
    </message>
    <message>
        <source>Nothing was removed: standard input is not a terminal, so the removal cannot be confirmed. Add --yes to remove without asking.</source>
        <translation>何も削除されませんでした: 標準入力が端末ではないため、削除を確認できません。確認せずに削除するには --yes を付けてください。</translation>
    </message>
    <message>
        <source>Nothing was removed.</source>
        <translation>何も削除されませんでした。</translation>
    </message>
    <message>
        <source>The system-wide components need an administrator&apos;s authorisation.</source>
        <translation>システム全体のコンポーネントには管理者の認証が必要です。</translation>
    </message>
    <message>
        <source>These components will be removed:</source>
        <translation>次のコンポーネントを削除します:</translation>
    </message>
    <message>
        <source>Remove this component? [y/N]</source>
        <translation>このコンポーネントを削除しますか? [y/N]</translation>
    </message>
    <message>
        <source>Remove these %1 components? [y/N]</source>
        <translation>これら %1 個のコンポーネントを削除しますか? [y/N]</translation>
    </message>
    <message>
        <source>No display found. Run glintwave-uninstaller --help to remove from a terminal.</source>
        <translation>ディスプレイが見つかりません。端末から削除するには glintwave-uninstaller --help を実行してください。</translation>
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
        <translation>使い方: glintwave-uninstaller [--list | --remove (--all | 名前...)]
        [オプション...]
オーディオプラグイン Glintwave を削除します。
オプションなしではウィンドウを開きます。

  --list            コンポーネントと、それぞれがインストールされて
                    いるか、管理者権限が必要かを一覧表示する
  --remove 名前...  指定したコンポーネントのうちインストールされて
                    いるものを削除する
  --remove --all    インストールされているすべてのコンポーネントを
                    削除する
  --yes             確認せずに削除する
  --dry-run         削除されるものを表示し、何も削除しない
  --json            レポートを 1 つの JSON オブジェクトとして標準
                    出力に書く
  --all-users       root として: すべてのアカウントのホームフォルダー
                    のコンポーネントも対象にする
  --user アカウント...
                    root として: 指定したアカウントのホームフォルダー
                    のコンポーネントも対象にする
  --account-timeout 秒数
                    1 つのアカウントでの削除を秒数で打ち切る
                    (既定は 300)
  --help            このヘルプを表示して終了する
  --version         バージョンを表示して終了する

コンポーネント:
  %1

終了ステータス:
  0  選択したすべてのコンポーネントを削除した、または何もすることがない
  1  少なくとも 1 つのコンポーネントが失敗したか、調べられなかった
  2  引数の誤り、または削除が確認されなかった
  3  管理者の認証が取り消された、拒否された、または求められなかったか、
     root 側が一括処理を拒否した（システム全体のものには触れていない）
  4  レポートを標準出力に書き込めなかった
</translation>
    </message>
    <message>
        <source>The report could not be written to standard output: %1. Nothing was removed.</source>
        <translation>レポートを標準出力に書き込めませんでした: %1。何も削除されていません。</translation>
    </message>
    <message>
        <source>The report could not be written to standard output: %1. The removal has run, and its exit status would have been %2.</source>
        <translation>レポートを標準出力に書き込めませんでした: %1。削除は実行済みで、その終了ステータスは %2 になるはずでした。</translation>
    </message>
    <message>
        <source>--all-users and --user cannot be used together.</source>
        <translation>--all-users と --user は同時に使用できません。</translation>
    </message>
    <message>
        <source>--user needs the names of accounts.</source>
        <translation>--user にはアカウントの名前が必要です。</translation>
    </message>
    <message>
        <source>%1 needs root rights: run it as root, for example with sudo. Nothing was removed.</source>
        <translation>%1 には root 権限が必要です。root として、たとえば sudo で実行してください。何も削除されませんでした。</translation>
    </message>
    <message>
        <source>%1 can only be used with --all-users or --user.</source>
        <translation>%1 は --all-users または --user と一緒にしか使えません。</translation>
    </message>
    <message>
        <source>--account-timeout needs a number of seconds from 1 to 86400, not “%1”.</source>
        <translation>--account-timeout には 1 から 86400 までの秒数が必要です。「%1」は使えません。</translation>
    </message>
    <message>
        <source>Unknown account “%1”.</source>
        <translation>不明なアカウント「%1」。</translation>
    </message>
    <message>
        <source>No entry was written to the system journal: it is not running.</source>
        <translation>システムジャーナルにエントリーは書き込まれませんでした: ジャーナルが動作していません。</translation>
    </message>
</context>
<context>
    <name>ConfirmationAlert</name>
    <message>
        <source>Uninstall Glintwave?</source>
        <extracomment>The title of the alert that asks to confirm the removal.</extracomment>
        <translation>Glintwave をアンインストールしますか？</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <extracomment>The alert&apos;s button that starts the removal.</extracomment>
        <translation>アンインストール</translation>
    </message>
    <message>
        <source>The following will be removed:</source>
        <extracomment>The alert&apos;s message, above the list of what the removal takes, one component a line.</extracomment>
        <translation>以下の項目を削除します：</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Glintwave logo</source>
        <extracomment>The logo&apos;s name for screen readers.</extracomment>
        <translation>Glintwave のロゴ</translation>
    </message>
    <message>
        <source>A white wave and a four-pointed star on a blue tile</source>
        <extracomment>What the logo shows, for screen readers.</extracomment>
        <translation>青い角丸の四角形に白い波と四芒星</translation>
    </message>
    <message>
        <source>Glintwave</source>
        <extracomment>The product&apos;s name, shown large in the header; a name, so it usually stays as it is.</extracomment>
        <translation>Glintwave</translation>
    </message>
    <message>
        <source>Uninstaller</source>
        <extracomment>Shown under the product&apos;s name: what this program is.</extracomment>
        <translation>アンインストーラー</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <extracomment>The header&apos;s button while every found component is ticked: unticks them all.</extracomment>
        <translation>すべての選択を解除</translation>
    </message>
    <message>
        <source>Select All</source>
        <extracomment>The header&apos;s button otherwise: ticks every component that was found.</extracomment>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Glintwave was not found on this system.</source>
        <translation>Glintwave は見つかりませんでした。</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Before the removal: ends the program and removes nothing.</extracomment>
        <translation>終了</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <extracomment>Before the removal: asks to confirm, then removes the ticked components.</extracomment>
        <translation>アンインストール</translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>After the removal: ends the program.</extracomment>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>This uninstaller will move itself to the Trash.</source>
        <extracomment>After a removal without failures: &quot;Close&quot; moves this program itself to the desktop&apos;s Trash.</extracomment>
        <translation>このアンインストーラーはゴミ箱に移動されます。</translation>
    </message>
    <message>
        <source>This uninstaller could not move itself to the Trash.

%1

It stays at %2.</source>
        <translation>このアンインストーラーをゴミ箱に移動できませんでした。

%1

%2 に残っています。</translation>
    </message>
</context>
<context>
    <name>RowView</name>
    <message>
        <source>Not installed</source>
        <translation>未インストール</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>削除済み</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A failed component&apos;s outcome as a screen reader reads it: %1 is &quot;Failed&quot;, %2 the reason.</extracomment>
        <translation>%1：%2</translation>
    </message>
</context>
</TS>
