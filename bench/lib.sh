# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the benchmark scripts (sourced, not run): the tools they need,
# the program they time, their work folder and their verdicts.

# require_tools TOOL...: ends the script with status 2 when one is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "Es fehlt $tool; bitte scripts/install-deps.sh ausführen." >&2
      exit 2
    fi
  done
}

# zeltra_cli ROOT: the program to time, ZELTRA_CLI or build/zeltra-cli of
# the checkout at ROOT (configured and built when missing).
zeltra_cli() {
  local root="$1"
  if [ -n "${ZELTRA_CLI:-}" ]; then
    echo "$ZELTRA_CLI"
    return
  fi
  if [ ! -f "$root/build/build.ninja" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$root/build" --target zeltra-cli >/dev/null
  echo "$root/build/zeltra-cli"
}

# make_work FOLDER: sets work to a new folder below FOLDER, removed when the
# script ends.
make_work() {
  work="$(mktemp -d "$1/zeltra-bench.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
}

# make_source CLI SOURCE ENCRYPTED MIB: MIB MiB of random bytes in SOURCE,
# encrypted by CLI into ENCRYPTED, both then read into the page cache.
make_source() {
  head -c "$(($4 * 1024 * 1024))" /dev/urandom >"$2"
  "$1" -q "$2" "$3"
  cat "$2" "$3" >/dev/null
}

# peak_kib CLI ARGUMENT...: the peak memory in KiB of one quiet run of CLI.
peak_kib() {
  local cli="$1"
  shift
  /usr/bin/time -f %M "$cli" -q "$@" 2>&1 >/dev/null | tail -n 1
}

# median CSV NAME: the median in seconds of the command NAME in hyperfine's
# CSV export.
median() { awk -F, -v name="$2" '$1 == name { printf "%.4f", $4 }' "$1"; }

# stats FILE: median, smallest and largest value of the numbers in FILE.
stats() {
  sort -g "$1" | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f %.1f %.1f", m, v[1], v[NR] }'
}

# verdict TEXT CONDITION (an awk expression): prints whether a target is
# met; failed is 1 once one is not.
failed=0
verdict() {
  if awk "BEGIN { exit !($2) }"; then
    printf '  erfüllt        %s\n' "$1"
  else
    printf '  NICHT erfüllt  %s\n' "$1"
    failed=1
  fi
}

# start_xvfb: starts an X server of its own (Xvfb, no window manager) on a
# free display and sets display (":N") and xvfb_pid; needs work (make_work)
# and ends the script with status 2 when the server does not come up. The
# caller ends it (kill "$xvfb_pid").
start_xvfb() {
  # Xvfb picks a free display itself and names it on the descriptor given;
  # -noreset keeps it from resetting, and refusing connections, whenever its
  # last client leaves.
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb startet nicht:" >&2; cat "$work/xvfb.log" >&2; exit 2; }
  display=":$(head -n 1 "$work/display")"
}
