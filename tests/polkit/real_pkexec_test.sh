#!/usr/bin/env bash
# The whole removal against the real pkexec and the real polkitd, with a real authentication agent
# answering for the program's process: the right password, a wrong one, Ctrl-C at the terminal
# agent's prompt, a dismissed dialog, and no agent at all. Each case checks every row's outcome,
# what the agent was asked, what pkexec ran, and /Library before and after.
# Runs inside private-system.sh.
# Usage: real_pkexec_test.sh DRIVER STAND_IN_POLICY_HELPER [TRANSCRIPT_DIR]
set -euo pipefail

# --- What the administrator is asked and what the user sees; the one place to change them. -----

# The prompt of the program's privileged run.
readonly run_action=org.freedesktop.policykit.exec
readonly run_prompt="Authentication is needed to run \`/bin/sh' as the super user"
# The prompt of a helper installed with its own policy (tests/polkit/stand-in-helper.policy).
readonly helper_action=com.korvaneulmstead.GlintwaveUninstaller.remove-system-components
readonly helper_prompt="Authentication is required to remove Glintwave's system-wide components"
# The message on every privileged row when authorisation ends each way.
declare -A row_message=(
  [dismissed]="Authorization cancelled"
  [wrong-password]="Error executing command as another user: Not authorized

This incident has been reported."
  [interrupted]="Error executing command as another user: Not authorized

This incident has been reported."
  [no-agent]="Error creating textual authentication agent: Error opening current controlling terminal for the process (\`/dev/tty'): No such device or address"
)

driver=$1 helper_path=$2 transcripts=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/install-components.sh"
: "${GLINTWAVE_USER:?run inside private-system.sh}" "${GLINTWAVE_ADMIN_PASSWORD:?}" "${GLINTWAVE_SYSLOG:?}"
user=$GLINTWAVE_USER home=/home/$GLINTWAVE_USER
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Every row as the driver prints it, with the privileged rows' outcome given.
outcome_with() {
  printf '%s\n' "VST3 plug-in	$1" "Audio Unit (AU)	$1" "AAX plug-in	$1" "Factory presets	$1" \
    "Settings & license	removed	" "User presets	removed	" "Audio Unit presets	removed	"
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
# Usage: run_with_agent DIR AGENT ANSWER COMMAND [ARG...]   (AGENT: cancelling, terminal or none)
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
    cancelling) python3 "$here/cancelling_agent.py" "$pid" "$dir/requests" "$dir/ready" & ;;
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
escaped_command="/bin/sh -c $(printf '%s' "$all_privileged_script" | sed -z 's/\n/\\n/g')"

# --- The program's privileged run, one case a row: agent, its answer, the privileged rows. ----
# The terminal agent's cases also name the last line of its transcript.
cases=(
  "right-password|terminal|password:$GLINTWAVE_ADMIN_PASSWORD|==== AUTHENTICATION COMPLETE ===="
  "wrong-password|terminal|password:not-the-password|==== AUTHENTICATION FAILED ===="
  "interrupted|terminal|interrupt|[pkttyagent ended by SIGINT]"
  "dismissed|cancelling|-|-"
  "no-agent|none|-|-"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name agent answer last_words <<<"$entry"
  dir=/tmp/cases/$name
  install_all
  before=$(system_listing)
  mark=$(wc -l <"$GLINTWAVE_SYSLOG")
  run_with_agent "$dir" "$agent" "$answer" "$driver"
  log=$(pkexec_log_since "$mark")

  if [ "$name" = right-password ]; then
    expected=$(outcome_with "removed	")
    [ -z "$(find /Library -path '*Glintwave*')" ] || fail "$name: components left: $(system_listing)"
    [ ! -e "/Library/Application Support/[Korvane] Ulmstead" ] ||
      fail "$name: the vendor folder was not pruned"
    # pkexec logs each command it runs as another user, in one line with its line breaks escaped.
    executed=$(grep -c 'Executing command \[USER=root\]' <<<"$log" || true)
    [ "$executed" = 1 ] || fail "$name: pkexec ran $executed commands as root: $log"
    grep -qF "[COMMAND=$escaped_command]" <<<"$log" || fail "$name: pkexec ran another command: $log"
  else
    expected=$(outcome_with "error	${row_message[$name]}")
    [ "$(system_listing)" = "$before" ] || fail "$name: files under /Library were touched"
    ! grep -q 'Executing command' <<<"$log" || fail "$name: pkexec ran a command: $log"
  fi
  [ "$run_output" = "$expected" ] || fail "$name: the rows were:
$run_output
expected:
$expected
(stderr: $(cat "$dir/errors"))"
  [ ! -e "$home/Documents/[Korvane] Ulmstead" ] || fail "$name: the user's vendor folder stayed"

  case $agent in
    terminal)
      transcript=$(plain_transcript "$dir")
      asked=$(grep -c '^==== AUTHENTICATING FOR' <<<"$transcript" || true)
      [ "$asked" = 1 ] || fail "$name: the agent was asked $asked times:
$transcript"
      grep -qxF "==== AUTHENTICATING FOR $run_action ====" <<<"$transcript" &&
        grep -qxF "$run_prompt" <<<"$transcript" ||
        fail "$name: the prompt was:
$transcript"
      grep -qxF "$last_words" <<<"$transcript" || fail "$name: the agent did not end with $last_words"
      echo "--- $name: the terminal agent's transcript"
      echo "$transcript"
      ;;
    cancelling)
      [ "$(requests_seen "$dir")" = "$run_action	$run_prompt	$(cat "$dir/pid")" ] ||
        fail "$name: the agent was asked: $(requests_seen "$dir")"
      echo "--- $name: the dismissed request: $(requests_seen "$dir")"
      ;;
  esac
done

# --- A helper installed with a policy of its own: the prompt names its action and message. ---
# A stand-in at the path the policy names records that it ran.
mkdir -p "$(dirname "$helper_path")"
printf '#!/bin/sh\n: >/tmp/helper-ran\n' >"$helper_path"
chmod 755 "$helper_path"
for entry in "dismissed cancelling -" "right-password terminal password:$GLINTWAVE_ADMIN_PASSWORD"; do
  read -r name agent answer <<<"$entry"
  dir=/tmp/cases/helper-$name
  rm -f /tmp/helper-ran
  # pkexec asks on behalf of its parent, so the agent's process has to be a shell that stays.
  run_with_agent "$dir" "$agent" "$answer" /bin/sh -c '/usr/bin/pkexec "$0"; exit $?' "$helper_path"
  case $name in
    dismissed)
      [ "$run_status" = 126 ] || fail "helper $name: pkexec exited $run_status, not 126"
      [ ! -e /tmp/helper-ran ] || fail "helper $name: the helper ran"
      [ "$(requests_seen "$dir")" = "$helper_action	$helper_prompt	$(cat "$dir/pid")" ] ||
        fail "helper $name: the agent was asked: $(requests_seen "$dir")"
      echo "--- helper $name: the dismissed request: $(requests_seen "$dir")"
      ;;
    right-password)
      [ "$run_status" = 0 ] || fail "helper $name: pkexec exited $run_status: $(cat "$dir/errors")"
      [ -e /tmp/helper-ran ] || fail "helper $name: the helper did not run"
      transcript=$(plain_transcript "$dir")
      grep -qxF "==== AUTHENTICATING FOR $helper_action ====" <<<"$transcript" &&
        grep -qxF "$helper_prompt" <<<"$transcript" ||
        fail "helper $name: the prompt was:
$transcript"
      ;;
  esac
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "real pkexec: all checks passed"
