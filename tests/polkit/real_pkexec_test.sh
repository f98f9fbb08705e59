#!/usr/bin/env bash
# The whole removal against the real pkexec and the real polkitd, with a real authentication agent
# answering for the program's process: the right password, a wrong one, Ctrl-C at the terminal
# agent's prompt, a dismissed dialog, and no agent at all; once for a program that asks pkexec for
# the shell, once for an installed one whose privileged helper runs under its own polkit action.
# Each case checks every row's outcome, what the agent was asked, what pkexec ran, and /Library
# before and after. Last, the helper authorised for real is handed a script of someone else's and
# refuses it. Runs inside private-system.sh, whose polkit knows the installed helper's policy.
# With PROGRAM, the program's command line goes the same way as an ordinary user: behind the
# terminal agent with the right and a wrong password, and on a terminal of its own with no agent
# running, where pkexec's own agent asks for the password on that terminal.
# Usage: real_pkexec_test.sh DRIVER INSTALLED_DRIVER [TRANSCRIPT_DIR [PROGRAM]]
set -euo pipefail

# --- What the administrator is asked and what the user sees; the one place to change them. -----

# The prompt of each launch path: pkexec's generic action for the shell, and the helper's own.
declare -A action=(
  [shell]=org.freedesktop.policykit.exec
  [helper]=com.korvaneulmstead.GlintwaveUninstaller.remove-system-components
)
declare -A prompt=(
  [shell]="Authentication is needed to run \`/bin/sh' as the super user"
  [helper]="Authentication is required to remove Glintwave's system-wide components"
)
# The message on every privileged row when authorisation ends each way.
declare -A row_message=(
  [dismissed]="Authorization cancelled"
  [wrong-password]="Authorization failed"
  [interrupted]="Authorization failed"
  [no-agent]="No authentication agent available"
)

declare -A driver=([shell]=$1 [helper]=$2)
helper=$(dirname "$2")/../libexec/glintwave-uninstaller/remove-system-components
helper=$(realpath "$helper")
transcripts=${3:-}
program=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/install-components.sh" "${driver[shell]}"
: "${GLINTWAVE_USER:?run inside private-system.sh}" "${GLINTWAVE_ADMIN_PASSWORD:?}" "${GLINTWAVE_SYSLOG:?}"
user=$GLINTWAVE_USER home=/home/$GLINTWAVE_USER
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Every entry of the system folders, with its owner, kind, size and modification time.
system_listing() {
  find /Library -printf '%p %u %y %s %T@\n' | sort
}

# Waits up to the given seconds for a command to succeed.
wait_for() {
  local seconds=$1 tries
  shift
  for ((tries = 0; tries < seconds * 10; tries++)); do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# The components as the product's installer leaves them: the system ones owned by root, so that
# only a script run as root can remove them; the user's own owned by the user.
install_all() {
  install_components "$home"
  chown -R "$user:$user" "$home"
}

# pkexec's log lines, as the recorder got them, since the mark.
pkexec_log_since() {
  tail -n +$(($1 + 1)) "$GLINTWAVE_SYSLOG" | grep ' pkexec\[' || true
}

# Runs COMMAND as the user, in a session of its own without a terminal and with a clean
# environment, held until the agent (if any) is registered for its process. Sets $run_output and
# $run_status; every process started here is gone when it returns.
# Usage: run_with_agent DIR AGENT ANSWER COMMAND [ARG...]   (AGENT: cancelling, terminal or none;
# ANSWER: what the terminal agent types, or the cancelling agent's locale)
run_with_agent() {
  local dir=$1 agent=$2 answer=$3
  shift 3
  mkdir -p "$dir" && chmod 777 "$dir" && mkfifo -m 666 "$dir/go"
  setsid env -i HOME="$home" setpriv --reuid="$user" --regid="$user" --init-groups \
    sh -c 'echo $$ >"$1/pid"; read -r _ <"$1/go"; shift; exec "$@"' sh "$dir" "$@" \
    >"$dir/output" 2>"$dir/errors" &
  local launcher=$! agent_pid="" pid
  run_status=0 run_output=""
  if ! wait_for 10 test -s "$dir/pid"; then
    fail "$dir: the program never started"
    kill -KILL "$launcher" 2>/dev/null || true
    return
  fi
  pid=$(cat "$dir/pid")
  case $agent in
    cancelling) python3 "$here/cancelling_agent.py" "$pid" "$dir/requests" "$dir/ready" "$answer" & ;;
    terminal) python3 "$here/terminal_agent.py" "$pid" "$answer" "$dir/transcript" "$dir/ready" & ;;
  esac
  if [ "$agent" != none ]; then
    agent_pid=$!
    wait_for 15 test -e "$dir/ready" || fail "$dir: the $agent agent did not register"
  fi
  echo go >"$dir/go"
  wait_for 60 eval '! kill -0 '"$launcher" || fail "$dir: the program did not finish in time"
  # The program leads a session and process group of its own; pkexec, if still waiting, is in it.
  kill -KILL -- "-$launcher" 2>/dev/null || true
  wait "$launcher" || run_status=$?
  if [ -n "$agent_pid" ]; then
    kill "$agent_pid" 2>/dev/null || true
    wait "$agent_pid" || true
  fi
  run_output=$(cat "$dir/output")
  if [ -n "$transcripts" ]; then
    cp -a "$dir" "$transcripts/" 2>/dev/null || true
  fi
}

# The requests a cancelling agent recorded, one "action<TAB>message<TAB>subject pid" line each.
requests_seen() {
  python3 -c 'import json, sys
for line in open(sys.argv[1]):
    entry = json.loads(line)
    print("\t".join([entry["action_id"], entry["message"], entry["details"]["polkit.subject-pid"]]))' \
    "$1/requests" 2>/dev/null || true
}

# The terminal agent's transcript without its colours and carriage returns.
plain_transcript() {
  sed -e 's/\x1b\[[0-9;]*m//g' -e 's/\r//g' "$1/transcript"
}

[ -z "$transcripts" ] || mkdir -p "$transcripts"
escaped_script=$(printf '%s' "$full_admin_script" | sed -z 's/\n/\\n/g')
# What pkexec runs as root for each launch path, as it logs it: one line, line breaks escaped.
declare -A command=([shell]="/bin/sh -c $escaped_script" [helper]="$helper $escaped_script")

# --- The program's privileged run, one case a row: agent, its answer, the privileged rows. ----
# The terminal agent's cases also name the last line of its transcript.
cases=(
  "right-password|terminal|password:$GLINTWAVE_ADMIN_PASSWORD|==== AUTHENTICATION COMPLETE ===="
  "wrong-password|terminal|password:not-the-password|==== AUTHENTICATION FAILED ===="
  "interrupted|terminal|interrupt|[pkttyagent ended by SIGINT]"
  "dismissed|cancelling|C|-"
  "no-agent|none|-|-"
)
for launch in shell helper; do
  for entry in "${cases[@]}"; do
    IFS='|' read -r name agent answer last_words <<<"$entry"
    case_name="$launch $name"
    dir=/tmp/cases/$launch-$name
    install_all
    before=$(system_listing)
    mark=$(wc -l <"$GLINTWAVE_SYSLOG")
    run_with_agent "$dir" "$agent" "$answer" "${driver[$launch]}"
    log=$(pkexec_log_since "$mark")

    if [ "$name" = right-password ]; then
      expected=$(outcome_lines "removed	" "removed	")
      [ -z "$(find /Library -path '*Glintwave*')" ] ||
        fail "$case_name: components left: $(system_listing)"
      [ ! -e "/Library/Application Support/[Korvane] Ulmstead" ] ||
        fail "$case_name: the vendor folder was not pruned"
      executed=$(grep -c 'Executing command \[USER=root\]' <<<"$log" || true)
      [ "$executed" = 1 ] || fail "$case_name: pkexec ran $executed commands as root: $log"
      grep -qF "[COMMAND=${command[$launch]}]" <<<"$log" ||
        fail "$case_name: pkexec ran another command: $log"
    else
      expected=$(outcome_lines "error	${row_message[$name]}" "removed	")
      [ "$(system_listing)" = "$before" ] || fail "$case_name: files under /Library were touched"
      ! grep -q 'Executing command' <<<"$log" || fail "$case_name: pkexec ran a command: $log"
    fi
    [ "$run_output" = "$expected" ] || fail "$case_name: the rows were:
$run_output
expected:
$expected
(stderr: $(cat "$dir/errors"))"
    [ ! -e "$home/Documents/[Korvane] Ulmstead" ] || fail "$case_name: the user's vendor folder stayed"

    case $agent in
      terminal)
        transcript=$(plain_transcript "$dir")
        asked=$(grep -c '^==== AUTHENTICATING FOR' <<<"$transcript" || true)
        [ "$asked" = 1 ] || fail "$case_name: the agent was asked $asked times:
$transcript"
        grep -qxF "==== AUTHENTICATING FOR ${action[$launch]} ====" <<<"$transcript" &&
          grep -qxF "${prompt[$launch]}" <<<"$transcript" ||
          fail "$case_name: the prompt was:
$transcript"
        grep -qxF "$last_words" <<<"$transcript" ||
          fail "$case_name: the agent did not end with $last_words"
        echo "--- $case_name: the terminal agent's transcript"
        echo "$transcript"
        ;;
      cancelling)
        [ "$(requests_seen "$dir")" = "${action[$launch]}	${prompt[$launch]}	$(cat "$dir/pid")" ] ||
          fail "$case_name: the agent was asked: $(requests_seen "$dir")"
        echo "--- $case_name: the dismissed request: $(requests_seen "$dir")"
        ;;
    esac
  done
done

# --- The helper's prompt in the agent's language. ---
german_prompt="Zum Entfernen der systemweiten Komponenten von Glintwave ist eine Authentifizierung erforderlich"
install_all
dir=/tmp/cases/helper-dismissed-in-german
run_with_agent "$dir" cancelling de_DE.UTF-8 "${driver[helper]}"
[ "$(requests_seen "$dir")" = "${action[helper]}	$german_prompt	$(cat "$dir/pid")" ] ||
  fail "helper in German: the agent was asked: $(requests_seen "$dir")"
echo "--- helper dismissed in German: $(requests_seen "$dir")"

# --- The helper, authorised for real, refuses a script that is not one the program composes. ---
install_all
before=$(system_listing)
dir=/tmp/cases/helper-refuses
foreign="/bin/rm -rf /Library; : >/tmp/foreign-script-ran"
# pkexec asks on behalf of its parent, so the agent's process has to be a shell that stays.
run_with_agent "$dir" terminal "password:$GLINTWAVE_ADMIN_PASSWORD" \
  /bin/sh -c '/usr/bin/pkexec "$0" "$1"; exit $?' "$helper" "$foreign"
[ "$run_status" = "$GLINTWAVE_HELPER_REFUSED_STATUS" ] ||
  fail "helper refuses: pkexec exited $run_status, not the helper's $GLINTWAVE_HELPER_REFUSED_STATUS"
grep -q 'refused' "$dir/errors" || fail "helper refuses: no refusal said: $(cat "$dir/errors")"
[ ! -e /tmp/foreign-script-ran ] || fail "helper refuses: the foreign script ran"
[ "$(system_listing)" = "$before" ] || fail "helper refuses: files under /Library were touched"
grep -qxF "==== AUTHENTICATION COMPLETE ====" <<<"$(plain_transcript "$dir")" ||
  fail "helper refuses: the administrator was not asked: $(plain_transcript "$dir")"
echo "--- helper refuses: $(cat "$dir/errors")"

# --- The command line, as the user, through the real pkexec. ---
# The status of each component in a JSON report, "name=status" in order.
report_statuses() {
  python3 -c 'import json, sys
print(" ".join(c["name"] + "=" + c["status"] for c in json.loads(sys.argv[1])["components"]))' "$1" \
    2>&1
}
if [ -n "$program" ]; then
  all_removed="vst3=removed au=removed aax=removed factory-presets=removed settings=removed user-presets=removed au-presets=removed"
  refused="vst3=failed au=failed aax=failed factory-presets=failed settings=removed user-presets=removed au-presets=removed"
  for entry in "right-password|password:$GLINTWAVE_ADMIN_PASSWORD|0|$all_removed" \
    "wrong-password|password:not-the-password|3|$refused"; do
    IFS='|' read -r name answer expected_status expected_report <<<"$entry"
    case_name="command line, $name"
    install_all
    before=$(system_listing)
    run_with_agent "/tmp/cases/command-line-$name" terminal "$answer" \
      "$program" --remove --all --yes --json
    [ "$run_status" = "$expected_status" ] ||
      fail "$case_name: exit $run_status (stderr: $(cat "/tmp/cases/command-line-$name/errors"))"
    [ "$(report_statuses "$run_output")" = "$expected_report" ] ||
      fail "$case_name: the report was $run_output"
    if [ "$name" = wrong-password ]; then
      [ "$(system_listing)" = "$before" ] || fail "$case_name: files under /Library were touched"
    else
      [ -z "$(find /Library -path '*Glintwave*')" ] || fail "$case_name: components left"
    fi
    echo "--- $case_name: exit $run_status; $(report_statuses "$run_output")"
  done

  # No agent but pkexec's own, on the terminal the program runs on: after the question, pkexec's
  # textual agent must ask for the password on that same terminal. What it then makes of the
  # typed password is pkexec's; in this harness it has refused it, so only the asking is checked.
  install_all
  status=0
  terminal_run=$(timeout 90 python3 - "$program" "$user" "$home" <<'PY'
import re
import sys
import pexpect

program, user, home = sys.argv[1:]
child = pexpect.spawn("setpriv", [f"--reuid={user}", f"--regid={user}", "--init-groups", "env",
                                  "-i", f"HOME={home}", "PATH=/usr/bin:/bin", program, "--remove",
                                  "--all"], encoding="utf-8", timeout=60)
child.expect_exact("Remove these 7 components? [y/N] ")
child.sendline("y")
child.expect("==== AUTHENTICATING FOR .*Password: ")
print(re.sub(r"\x1b\[[0-9;]*m", "", child.after).replace("\r", ""))
child.sendintr()
child.expect(pexpect.EOF)
child.close()
PY
  ) || status=$?
  echo "--- command line on its own terminal:"
  echo "$terminal_run"
  [ "$status" = 0 ] || fail "command line on its own terminal: pkexec did not ask there ($status)"
  grep -qxF "${prompt[shell]}" <<<"$terminal_run" ||
    fail "command line on its own terminal: the prompt was: $terminal_run"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "real pkexec: all checks passed"
