#!/usr/bin/env bash
# The program's checks: runs pitlune-client against its in-process fixture backend and checks
# exit codes and lines. Usage: client-checks.sh PATH-TO-pitlune-client [boot|faults|program|picture|race|all]
# (CTest runs each part as a test of its own, side by side.)
set -u
client="$1"
half="${2:-all}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # name, expected exit code, pattern that must appear, command...
    local name="$1" code="$2" pattern="$3"
    shift 3
    local out="$work/out.txt"
    timeout 120 "$@" >"$out" 2>&1
    local got=$?
    if [[ $got -ne $code ]]; then
        echo "FAIL $name: exit $got, expected $code"; sed 's/^/    /' "$out" | tail -20; failures=$((failures + 1)); return
    fi
    if ! grep -qE "$pattern" "$out"; then
        echo "FAIL $name: no line matching: $pattern"; sed 's/^/    /' "$out" | tail -20; failures=$((failures + 1)); return
    fi
    echo "ok   $name"
}

no_error_lines() {  # name; the last output: no error line
    local errors
    errors="$(grep -E '^log: (error|exception): ' "$work/out.txt")"
    if [[ -z "$errors" ]]; then
        echo "ok   $1: no error line"
    else
        echo "FAIL $1: $(grep -c . <<<"$errors") error lines"; head -20 <<<"$errors" | sed 's/^/    /'; failures=$((failures + 1))
    fi
}

steps_in_order() {  # the starts of steps 0..19, in order, in the last output
    local starts
    starts="$(grep -oE '^step [0-9]+ \([a-z ]+\) start' "$work/out.txt" | awk '{print $2}' | tr '\n' ' ')"
    [[ "$starts" == "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 " ]]
}

boot_checks() {
data="$work/data"
check "first boot reaches the home screen" 0 '^screens: HomeScreen$' "$client" --data "$data"
if steps_in_order && grep -q 'boot screen: first-boot look' "$work/out.txt" && grep -q 'request: GET api/content/latest_v2' "$work/out.txt"; then
    echo "ok   first boot: steps 0 to 19 in order, first-boot look, content fetched"
else
    echo "FAIL first boot: steps, look or content"; failures=$((failures + 1))
fi
# The client's own request lines: "request: METHOD path: status S", one per finished exchange.
count() { grep -cE "^request: $1: status 200$" "$work/out.txt"; }
if [[ "$(count 'POST reg/factory')$(count 'POST api/game/register_v2')$(count 'POST api/game/login_v2')" == 111 &&
      "$(count 'GET api/content/latest_v2')$(count 'GET api/game/sync_v2')" == 11 ]]; then
    echo "ok   first boot: the token sequence, one content fetch and one sync, each with its status"
else
    echo "FAIL first boot: request lines"; grep '^request' "$work/out.txt" | sed 's/^/    /'; failures=$((failures + 1))
fi
# The embedded backend's world is one coherent player: his boot logs no error.
no_error_lines "first boot"
device_id() { sed -n 's/^device: id \([^ ,]*\).*/\1/p' "$work/out.txt"; }
first_id="$(device_id)"
check "second boot with the same data" 0 '^first screen: HomeScreen$' "$client" --data "$data"
no_error_lines "second boot"
second_id="$(device_id)"
if [[ -n "$first_id" && "$first_id" != device && "$first_id" == "$second_id" ]]; then
    echo "ok   the device id is made once and kept: $first_id"
else
    echo "FAIL device id: first '$first_id', second '$second_id'"; failures=$((failures + 1))
fi
if grep -q 'boot screen: normal look' "$work/out.txt" && ! grep -q 'api/content/latest_v2' "$work/out.txt"; then
    echo "ok   second boot: normal look, no content requested"
else
    echo "FAIL second boot: look or content"; failures=$((failures + 1))
fi
# The next start adopts the stored token and the cached content: one login and one sync, and
# besides them only what the player's club and the stores ask once the game runs (the club
# league's sync, the clubs inbox, the web store's check for unclaimed purchases, the platform
# store's catalogue) and the progress of the running objectives campaign, each at most once, the
# rewarded adverts' progress of a feature whose period ended (one refresh per period), and at
# most one claim of the starter parts, which the game asks when it finds the loadout unusable at
# start (seen on a loaded machine, where the first boot's claim may not have landed before it
# quit).
others="$(grep '^request: ' "$work/out.txt" | grep -vcE 'api/game/(login_v2|sync_v2|clubs/player/sync|clubs/inbox|paddock/hasunclaimedprizes|storecontent|claim_ftue_crate|objectives/campaigns/[0-9a-f-]+/checkobjectiveprogress): status 200$|api/user/analytics/sync: status 200$|GET api/user/adprogress(boost|cratetimereduction)?_v2: status 200$')"
progress_checks="$(grep -cE '^request: POST api/game/objectives/campaigns/[0-9a-f-]+/checkobjectiveprogress: status 200$' "$work/out.txt")"
# The club league's sync is asked each time the player's club arrives: from the game's sync, and
# again from the club socket's first message. The second is held back while the first is under
# way, and after a reply that gives the league's club data by its 30 s cool-down. The coherent
# world's league runs no exhibition, so its reply gives none, and the game's rule clears the
# cool-down after it (it asks the server again at the next occasion): when the socket's message
# lands after that reply, as it may on a loaded machine, a second sync is right. So: one sync, or
# two where the first reply was applied without club data (no leaderboard asked) before the
# second was asked.
league_syncs_right() {
    awk '
        /^request: GET api\/game\/clubs\/player\/sync: status 200$/ { syncs++; if (syncs == 2 && !applied) bad = 1; next }
        /^log: \[ClubLeaderboardManager\] SetExhibitionClubDataFromServer$/ { if (syncs == 1) applied = 1 }
        /^request: [A-Z]+ api\/game\/clubleagues\// { leaderboard = 1 }
        END { exit !(syncs <= 1 || (syncs == 2 && !bad && !leaderboard)) }
    ' "$work/out.txt"
}
if [[ "$others" == 0 && "$(count 'POST api/game/login_v2')$(count 'GET api/game/sync_v2')" == 11 &&
      "$(count 'POST api/user/analytics/sync')" == 1 && league_syncs_right &&
      "$(count 'GET api/game/clubs/inbox')" -le 1 && "$(count 'GET api/game/paddock/hasunclaimedprizes')" -le 1 &&
      "$(count 'GET api/game/storecontent')" -le 1 && "$(count 'POST api/game/claim_ftue_crate')" -le 1 &&
      "$progress_checks" -le 1 ]]; then
    echo "ok   second boot: one login, one sync (and the analytics sync), no token sequence"
else
    echo "FAIL second boot: request lines"; grep '^request' "$work/out.txt" | sed 's/^/    /'; failures=$((failures + 1))
fi
# The feature flags' cache the boots wrote, damaged: the next boot still reaches the home screen
# with the flags' defaults, and keeps the damaged file beside as ".bad".
flags_cache="$data/persistent/feature_flags_cache"
if [[ -s "$flags_cache" ]]; then
    echo "ok   the boot keeps the feature flags' cache in the data folder"
else
    echo "FAIL no feature flags' cache in the data folder"; failures=$((failures + 1))
fi
printf '{"FeatureFlagsSaveData":[{"FeatureFlagKey":"ClubsEnabled","LastValue":"yes"}' >"$flags_cache"
check "a boot with a damaged feature flags' cache" 0 '^first screen: HomeScreen$' "$client" --data "$data"
no_error_lines "a boot with a damaged feature flags' cache"
if [[ "$(cat "$flags_cache.bad" 2>/dev/null)" == '{"FeatureFlagsSaveData":[{"FeatureFlagKey":"ClubsEnabled","LastValue":"yes"}' && -s "$flags_cache" ]]; then
    echo "ok   the damaged cache is kept as .bad and a new one written"
else
    echo "FAIL the damaged cache was not kept, or no new one written"; failures=$((failures + 1))
fi
}

fault_checks() {
# An unreachable region service counts the age gate as required (the timed-out answer): it is answered here.
check "unreachable backend" 1 '^boot stopped at step 4 \(login\): .*https://127\.0\.0\.1:9/.*\(status 0\)$' \
    "$client" --backend https://127.0.0.1:9/ --step-timeout 5 --age-gate 2
check "a sync that never answers" 1 '^boot stopped at step 10 \(sync\): .*\(status 0\)$' \
    "$client" --step-timeout 2 --script api/game/sync_v2=hold
check "a 406 then a failed content refetch" 1 '^boot stopped at step 8 \(analytics sync\): .*\(status 503\)$' \
    "$client" --script api/user/analytics/sync=406 --script api/content/latest_v2=default \
    --script api/content/latest_v2=503 --script api/content/latest_v2=503 --script api/content/latest_v2=503 \
    --script api/content/latest_v2=503
# A content reply missing a member ends the boot with an error at once, not at the step limit.
python3 - "$(dirname "$0")/../../../testing/data/backend/content_latest.json" "$work/no-iaps.json" <<'PY'
import json, sys
content = json.load(open(sys.argv[1]))
del content["iaps"]
json.dump(content, open(sys.argv[2], "w"))
PY
check "a content reply missing a member" 1 '^boot stopped at step 7 \(latest content\): .*lacks: iaps \(status -1\)$' \
    "$client" --step-timeout 20 --script "api/content/latest_v2=200:$work/no-iaps.json"
if grep -qE '^step 7 \(latest content\) fail: frame [0-9]+, [0-9]\.' "$work/out.txt"; then
    echo "ok   the missing member stops step 7 before its limit"
else
    echo "FAIL the missing member waited"; grep '^step 7' "$work/out.txt"; failures=$((failures + 1))
fi
check "unreachable backend: each attempt listed with status 0" 1 '^request: POST reg/factory: status 0$' \
    "$client" --backend https://127.0.0.1:9/ --step-timeout 5 --age-gate 2

}

# The recorded replies, the wiring dump, the remote log's settings and the arguments.
program_checks() {
# --mock: the recorded content reply answers, the rest goes to the fixture.
replies="$(dirname "$0")/data/recorded-replies"
check "recorded replies boot to the home screen" 0 '^first screen: HomeScreen$' "$client" --mock "$replies"
if grep -q '^mock: answers api/content/latest_v2' "$work/out.txt" && ! grep -q 'api/content/latest_v2: status' "$work/out.txt" &&
   grep -q '^request: GET api/game/sync_v2: status 200$' "$work/out.txt"; then
    echo "ok   recorded replies: content from the mock, the sync from the backend"
else
    echo "FAIL recorded replies: content or sync"; failures=$((failures + 1))
fi
echo '{"remoteLog": {"host": "logs.invalid", "token": "abc"}}' >"$work/token-settings.json"
mkdir -p "$work/gone" "$work/bad"
echo '[{"endpoint": "api/content/latest_v2", "response": "nowhere.json"}]' >"$work/gone/replies.json"
check "a recorded reply missing" 2 'recorded reply for api/content/latest_v2 is missing: .*nowhere\.json' "$client" --mock "$work/gone"
check "no recorded-replies index" 2 'no recorded-replies index .*replies\.json' "$client" --mock "$work"
echo '[{"endpoint": "api/content/latest_v2", "response": "content.json"}]' >"$work/bad/replies.json"
echo '{"globalhash": 3}' >"$work/bad/content.json"
check "a recorded reply that is not a reply" 1 '^boot stopped at step 7 \(latest content\): .*api/content/latest_v2 \(status 500\)$' \
    "$client" --mock "$work/bad"
# The wiring check: every service the widgets and managers use is installed by the real boot,
# and no text the home screen or a yes/no popup shows is a raw localisation key.
check "wiring dump" 0 '^text: yes/no yes: ' "$client" --data "$work/wiring" --dump-wiring
if grep -q '^service: ' "$work/out.txt" && ! grep -qE '\(raw key\)$|^service: .*: missing$' "$work/out.txt"; then
    echo "ok   wiring: every service installed, no raw key shown"
else
    echo "FAIL wiring"; grep -E '^(service|text): ' "$work/out.txt" | sed 's/^/    /'; failures=$((failures + 1))
fi
# The club reporting the club manager holds: its reports go out through the manager's road and
# its save file belongs in the player's data folder (nothing reported yet in this world).
if grep -qE "^club reporting: reports sent through the club manager's road, 0 clubs and 0 players reported, save file in the data folder \(none yet\)$" "$work/out.txt"; then
    echo "ok   wiring: the club reporting held by the club manager"
else
    echo "FAIL wiring: club reporting"; grep -E '^club ' "$work/out.txt" | sed 's/^/    /'; failures=$((failures + 1))
fi
# The template lists: the names opened without a template in this run, and against the tree's
# open calls the names opened with no template and the templates no code opens.
if grep -qE '^opened without a template \(this run\): [0-9]+$' "$work/out.txt" &&
    grep -qE '^opened in code without a template \(open calls\): [0-9]+$' "$work/out.txt" &&
    grep -qE '^templates no code opens \(open calls\): [0-9]+$' "$work/out.txt"; then
    echo "ok   wiring: the template lists"
else
    echo "FAIL wiring: no template lists"; sed 's/^/    /' "$work/out.txt" | tail -20; failures=$((failures + 1))
fi
# A failed boot ends with its line on stderr too.
if "$client" --backend https://127.0.0.1:9/ --step-timeout 2 --age-gate 2 --quiet 2>"$work/err.txt" >/dev/null; then
    echo "FAIL the unreachable backend booted"; failures=$((failures + 1))
elif grep -q '^boot stopped at step 4 (login)' "$work/err.txt"; then
    echo "ok   the failed boot's line goes to stderr"
else
    echo "FAIL no failed-boot line on stderr"; sed 's/^/    /' "$work/err.txt"; failures=$((failures + 1))
fi
# The remote log's settings come from the settings file, its token from the data folder (or
# the environment); without a token it stays off.
echo '{"remoteLog": {"host": "127.0.0.1", "port": 9}}' >"$work/log-settings.json"
check "remote log without a token" 1 '^remote log: off$' "$client" --backend https://127.0.0.1:9/ --step-timeout 1 \
    --data "$work/logdata" --settings "$work/log-settings.json"
mkdir -p "$work/logdata" && echo "0f8fad5b-d9cb-469f-a165-70867728950e" >"$work/logdata/remote-log-token"
check "remote log with its token in the data folder" 1 '^remote log: 127\.0\.0\.1:9$' "$client" --backend https://127.0.0.1:9/ \
    --step-timeout 1 --data "$work/logdata" --settings "$work/log-settings.json"
if grep -q '0f8fad5b' "$work/out.txt"; then echo "FAIL the token was printed"; failures=$((failures + 1)); fi
check "remote log with its token in the environment" 1 '^remote log: 127\.0\.0\.1:9$' env PITLUNE_REMOTE_LOG_TOKEN=x "$client" \
    --backend https://127.0.0.1:9/ --step-timeout 1 --data "$work/logdata2" --settings "$work/log-settings.json"
check "a settings file with a token in it" 2 'holds a token' "$client" --settings "$work/token-settings.json"
# The heavy world (the generator's odd replies as drawn) still boots to the home screen.
check "the heavy sample world" 0 '^first screen: HomeScreen$' "$client" --world heavy
check "a sample world without the fixture" 2 'world' "$client" --world heavy --backend https://127.0.0.1:9/
check "bad arguments" 2 'step-timeout' "$client" --step-timeout -1
check "unknown option" 2 'bogus' "$client" --bogus
check "help" 0 'Usage' "$client" --help

}

# A picture of the first screen: a PNG file (its signature read back).
picture_checks() {
check "first screen to a PNG" 0 '^png: ' "$client" --data "$work/pngdata" --png "$work/home.png"
if [[ "$(head -c 8 "$work/home.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]]; then
    echo "FAIL first screen to a PNG: no PNG file"; failures=$((failures + 1))
fi
check "a PNG that cannot be written" 1 '^png: ' "$client" --data "$work/pngdata" --png "$work/no-such-folder/home.png"

}

# The race command: a whole duel, its help and its bad arguments.
race_checks() {
# Booted first, the duel goes through the game's matchmaking row; the session's balance after the
# winnings is printed once the round-up reached the game.
check "race: a whole duel through the game to the debrief" 0 '^race done: the debrief was shown$' "$client" race --boot --virtual-time
if ! grep -qE '^screen: DebriefScreen ' "$work/out.txt"; then echo "FAIL race: no debrief screen"; failures=$((failures + 1)); fi
if [[ "$(grep -cE '^session: soft currency ' "$work/out.txt")" != 2 ]]; then
    echo "FAIL race: the session's balance before the search and after the winnings"; failures=$((failures + 1))
fi
# The game's collector hears the search, the track load through the game's track loader (with the
# matchmaking screen's timer and the load's), qualifying and the race's end, each once.
if ! grep -qxE 'race events: Matchmake.Start Matchmake.InQueue Matchmake.FoundOpponent Track.Load Qualifying.Complete Race.Complete' "$work/out.txt"; then
    echo "FAIL race: the race's analytics events in order"; grep -E '^race events: ' "$work/out.txt" | sed 's/^/    /'; failures=$((failures + 1))
fi
if ! grep -qE '^track load timers: matchmaking [0-9]+\.[0-9]{2} s, load [0-9]+\.[0-9]{2} s$' "$work/out.txt"; then
    echo "FAIL race: the track load's timers"; failures=$((failures + 1))
fi
check "race: through the game over a mobile link" 0 '^race done: the debrief was shown$' "$client" race --boot --virtual-time --impair mobile
# The local race host plays on the command's own composition.
check "race: against the local race host" 0 '^race done: the debrief was shown$' "$client" race --virtual-time --local
# The race scene's shader values follow the race: seed 8 turns Cloudy to LightRain during the
# race; the sky ramps in about a second, the rain's rates are light rain's once blended, the wet
# track's wetness rises in steps past 0.02, and the race's end resets the values and drops every
# subscription. On the command's own composition and on the booted game.
shader_checks() {  # name; the last output
    local name="$1" out="$work/out.txt"
    local lines=(
        '^shader values: race begun: weather Cloudy, wetness 0.00, cloud cover 0.00, darkening 0.00$'
        '^shader values: weather Cloudy: cloud cover 0.80, darkening 0.00 after 0.[0-9] s; rain screen 0.0, falling 0.0, speed 0.0$'
        '^shader values: weather LightRain: cloud cover 1.00, darkening 0.15 after (0.9|1.0) s; rain screen 5.0, falling 100.0, speed 20.0$'
        "^shader values: reset at the race's end: cloud cover 0.00, darkening 0.00, wetness 0.00; listening to the race no, to the router no$"
    )
    local line
    for line in "${lines[@]}"; do
        if ! grep -qE "$line" "$out"; then echo "FAIL $name: no line matching: $line"; failures=$((failures + 1)); return; fi
    done
    # The published wetness (the race gives hundredths): rising, never by a single hundredth, nothing
    # after the reset.
    if ! awk '/^shader values: wetness /{w=$4+0; if (n && w - last < 0.015) bad=1; last=w; n++}
              /^shader values: reset/{reset=1} reset && /^shader values: (wetness|weather)/{bad=1}
              END{exit (n >= 3 && !bad) ? 0 : 1}' "$out"; then
        echo "FAIL $name: the wetness steps"; failures=$((failures + 1)); return
    fi
    echo "ok   $name: sky, rain, wetness and the reset"
}
check "race: shader values on the command's composition" 0 '^race done: the debrief was shown$' "$client" race --virtual-time --seed 8
shader_checks "race: shader values on the command's composition"
check "race: shader values on the booted game" 0 '^race done: the debrief was shown$' "$client" race --boot --virtual-time --seed 8
shader_checks "race: shader values on the booted game"
check "race: a running backend that refuses" 1 '^race failed: the boot: ' "$client" race --virtual-time --backend https://127.0.0.1:9/
check "race: a backend that is no URL" 2 'backend' "$client" race --backend nowhere
check "race help" 0 'Usage' "$client" race --help
check "race: bad laps" 2 'laps' "$client" race --laps 0
check "race: bad link" 2 'impair' "$client" race --impair satellite
check "race: captures need a folder" 2 'png-dir' "$client" race --png-every 10
check "race: an unknown circuit" 2 'circuit' "$client" race --circuit Nowhere
echo 'RaceScreen RaceScreen/Driver7/DRS' >"$work/bad-script.txt"
check "race: a bad script names its line" 2 'line 1: no such button' "$client" race --input "$work/bad-script.txt"
printf 'HomeScreen HomeScreen/RaceButton\n' >"$work/home-taps.txt"
check "boot: a tap on the home screen's race button" 0 '^tap: HomeScreen/RaceButton -> ' "$client" --input "$work/home-taps.txt"
# After each tap: the stack and the controls a tap would land on, by path; --png-after pictures
# the screen the taps ended on.
check "boot: the stack and the tappable controls after a tap" 0 '^png after: ' "$client" --input "$work/home-taps.txt" \
    --png-after "$work/after.png"
if ! grep -qE '^stack: GameModeScreen' "$work/out.txt" || ! grep -qE '^tappable: GameModeScreen/[A-Za-z]' "$work/out.txt" ||
   [[ "$(head -c 8 "$work/after.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]]; then
    echo "FAIL boot: no stack, tappable controls or picture after the tap"; grep -E '^(tap|stack|tappable|png)' "$work/out.txt" | sed 's/^/    /'
    failures=$((failures + 1))
fi
printf '# taps\nHomeScreen GameModeScreen/Back\n' >"$work/bad-taps.txt"
check "boot: a bad tap script names its line" 2 'line 2: the control GameModeScreen/Back is not on HomeScreen' "$client" --input "$work/bad-taps.txt"
}

case "$half" in
    boot) boot_checks ;;
    faults) fault_checks ;;
    program) program_checks ;;
    picture) picture_checks ;;
    race) race_checks ;;
    all) boot_checks; fault_checks; program_checks; picture_checks; race_checks ;;
    *) echo "usage: client-checks.sh PATH-TO-pitlune-client [boot|faults|program|picture|race|all]" >&2; exit 2 ;;
esac
exit $((failures > 0))
