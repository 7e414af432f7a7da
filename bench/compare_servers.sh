#!/usr/bin/env bash
# Two builds of quillon-server side by side in one run: each round starts one, measures it with
# server_bench --port, stops it, then the other (the order flips every round, so that a drift in
# the machine's load falls on both alike); at the end the medians and ranges of every figure.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: bench/compare_servers.sh --old PATH [--new PATH] [--bench PATH] [--rounds N] [--seconds N]
                                [--connections N]

Compares two quillon-server programs (--old and --new, the latter by default this tree's
build/release/bin/quillon-server) on the SQLite store: check-consent, get-currency and
save-book-progress, measured by server_bench's client (--bench, by default this tree's
build/release/bin/server_bench) with N keep-alive connections (default 16) for N seconds each
(default 3; the kinds take turns of 0.25 s on the same connections).

Every round (default 5) starts each server on a free port of 127.0.0.1 with the test content
(tests/data/server_content), a fresh database folder and --quiet, runs the client against it
and stops it (SIGTERM); old and new alternate, the first of a round flipping from round to
round. Prints each run's lines, then for every endpoint and server the median requests per
second with the range over the rounds, the median p50 and p99 latency, the median CPU time of a
request (the server process and the clients together), new/old of the medians, and the median
and range of the bar's ratio (save-book-progress over the faster of the other two) of each.

Build the old server in a worktree of its own, e.g.
  git worktree add --detach ../old COMMIT && cmake -S ../old -B ../old/build/release -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_SDL=OFF &&
  cmake --build ../old/build/release --target quillon_server_app
TXT
}

root="$(cd "$(dirname "$0")/.." && pwd)"
old=""
new="$root/build/release/bin/quillon-server"
bench="$root/build/release/bin/server_bench"
rounds=5
seconds=3
connections=16
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) usage; exit 0;;
    --old) old="$2"; shift 2;;
    --new) new="$2"; shift 2;;
    --bench) bench="$2"; shift 2;;
    --rounds) rounds="$2"; shift 2;;
    --seconds) seconds="$2"; shift 2;;
    --connections) connections="$2"; shift 2;;
    *) echo "compare_servers.sh: unknown option $1 (see --help)" >&2; exit 2;;
  esac
done
[ -n "$old" ] || { echo "compare_servers.sh: --old PATH is needed (see --help)" >&2; exit 2; }
for program in "$old" "$new" "$bench"; do
  [ -x "$program" ] || { echo "compare_servers.sh: $program is not an executable program" >&2; exit 2; }
done
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "compare_servers.sh: --rounds must be a whole number above 0" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/quillon-compare-servers.XXXXXX")"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
results="$work/results"  # lines: server kind rps p50 p99 cpu
: >"$results"

# Starts server $1 (old|new) for round $2; sets server_pid and port.
start_server() {
  local name="$1" round="$2" program out
  program="$old"
  [ "$name" = new ] && program="$new"
  out="$work/$name-$round.out"
  "$program" --content "$root/tests/data/server_content" --data "$work/data-$name-$round" --port 0 --quiet \
    >"$out" 2>"$work/$name-$round.err" &
  server_pid=$!
  port=""
  for _ in $(seq 200); do
    port="$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9][0-9]*\).*|\1|p' "$out")"
    [ -n "$port" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "compare_servers.sh: the $name server did not start; its output:" >&2
  cat "$out" "$work/$name-$round.err" >&2
  exit 1
}

stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" || true
  server_pid=""
}

echo "old: $old"
echo "new: $new"
echo "client: $bench --connections $connections --seconds $seconds; $rounds rounds"
for round in $(seq "$rounds"); do
  order="old new"
  [ $((round % 2)) -eq 0 ] && order="new old"
  for name in $order; do
    start_server "$name" "$round"
    echo "==== round $round: $name (pid $server_pid, port $port)"
    log="$work/bench-$name-$round.log"
    if ! "$bench" --port "$port" --server-pid "$server_pid" --seconds "$seconds" --connections "$connections" \
      | tee "$log"; then
      echo "compare_servers.sh: the client failed against the $name server" >&2
      exit 1
    fi
    stop_server
    # "check-consent   47825 req/s   p50   202.7 us   p99  5011.9 us   cpu  66.5 us/req   (...)"
    awk -v server="$name" '$2 ~ /^[0-9.]+$/ && $3 == "req/s" { print server, $1, $2, $5, $8, $11 }' "$log" >>"$results"
    # The bar's ratio of the run: save-book-progress over the faster of the two cheap kinds.
    awk -v server="$name" '$2 ~ /^[0-9.]+$/ && $3 == "req/s" { rps[$1] = $2 } END {
      cheapest = rps["check-consent"] > rps["get-currency"] ? rps["check-consent"] : rps["get-currency"]
      if (cheapest > 0) print server, "ratio", rps["save-book-progress"] / cheapest, 0, 0, 0 }' "$log" >>"$results"
  done
done

# The median and range of column $4 (3: rps, 4: p50, 5: p99, 6: cpu) for server $1, kind $2.
stat() {
  awk -v server="$1" -v kind="$2" -v column="$3" '$1 == server && $2 == kind { print $column }' "$results" |
    sort -g | awk '{ v[NR] = $1 } END {
      if (NR == 0) { print "- - -"; exit }
      median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      print median, v[1], v[NR] }'
}

echo "==== medians over $rounds rounds (range in brackets)"
printf '%-20s %-4s %22s %10s %10s %12s\n' endpoint build "req/s [min-max]" "p50 us" "p99 us" "cpu us/req"
for kind in check-consent get-currency save-book-progress; do
  for name in old new; do
    read -r rps lo hi < <(stat "$name" "$kind" 3)
    read -r p50 _ _ < <(stat "$name" "$kind" 4)
    read -r p99 _ _ < <(stat "$name" "$kind" 5)
    read -r cpu _ _ < <(stat "$name" "$kind" 6)
    printf '%-20s %-4s %8.0f [%5.0f-%5.0f] %10.1f %10.1f %12.1f\n' "$kind" "$name" "$rps" "$lo" "$hi" "$p50" "$p99" "$cpu"
  done
  read -r old_rps _ _ < <(stat old "$kind" 3)
  read -r new_rps _ _ < <(stat new "$kind" 3)
  awk -v k="$kind" -v o="$old_rps" -v n="$new_rps" 'BEGIN { if (o > 0) printf "%-20s new/old of the median req/s: %.2f\n", k, n / o }'
done
for name in old new; do
  read -r ratio lo hi < <(stat "$name" ratio 3)
  printf 'ratio save-book-progress / cheapest, %-4s median %.2f [%.2f-%.2f]\n' "$name" "$ratio" "$lo" "$hi"
done
