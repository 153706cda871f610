#!/usr/bin/env bash
# The program's checks: runs pitlune-client against its in-process fixture backend and checks
# exit codes and lines. Usage: client-checks.sh PATH-TO-pitlune-client
set -u
client="$1"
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

steps_in_order() {  # the starts of steps 0..19, in order, in the last output
    local starts
    starts="$(grep -oE '^step [0-9]+ \([a-z ]+\) start' "$work/out.txt" | awk '{print $2}' | tr '\n' ' ')"
    [[ "$starts" == "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 " ]]
}

data="$work/data"
check "first boot reaches the home screen" 0 '^screens: HomeScreen$' "$client" --data "$data"
if steps_in_order && grep -q 'boot screen: first-boot look' "$work/out.txt" && grep -q 'request: GET api/content/latest_v2' "$work/out.txt"; then
    echo "ok   first boot: steps 0 to 19 in order, first-boot look, content fetched"
else
    echo "FAIL first boot: steps, look or content"; failures=$((failures + 1))
fi
check "second boot with the same data" 0 '^first screen: HomeScreen$' "$client" --data "$data"
if grep -q 'boot screen: normal look' "$work/out.txt" && ! grep -q 'api/content/latest_v2' "$work/out.txt"; then
    echo "ok   second boot: normal look, no content requested"
else
    echo "FAIL second boot: look or content"; failures=$((failures + 1))
fi
check "unreachable backend" 1 '^boot stopped at step 4 \(login\): .*https://127\.0\.0\.1:9/.*\(status 0\)$' \
    "$client" --backend https://127.0.0.1:9/ --step-timeout 5
check "a sync that never answers" 1 '^boot stopped at step 10 \(sync\): .*\(status 0\)$' \
    "$client" --step-timeout 2 --script api/game/sync_v2=hold
check "a 406 then a failed content refetch" 1 '^boot stopped at step 8 \(analytics sync\): .*\(status 503\)$' \
    "$client" --script api/user/analytics/sync=406 --script api/content/latest_v2=default \
    --script api/content/latest_v2=503 --script api/content/latest_v2=503 --script api/content/latest_v2=503 \
    --script api/content/latest_v2=503
check "bad arguments" 2 'step-timeout' "$client" --step-timeout -1
check "unknown option" 2 'bogus' "$client" --bogus
check "help" 0 'Usage' "$client" --help
exit $((failures > 0))
