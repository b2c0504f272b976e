#!/usr/bin/env bash
# Builds the whole project from nothing in a temporary folder, without the compiler cache, and
# prints what it cost in CPU time (user + system of every compiler, linker and generator run) and
# the size of the build folder it left. It configures as scripts/test does (the options'
# defaults for the build type), so the figure is that of the tests' build.
# CPU-minutes barely depend on the job count, so a shared machine can measure with few jobs.
#
#   bench/build_time.sh [-j N] [source folder]     (defaults: -j 3, this checkout)
#
# CMAKE_BUILD_TYPE picks the configuration (default Debug, as the tests build); KEEP=1 keeps
# the build folder and prints where it is.
set -euo pipefail
jobs=3
if [[ ${1:-} == -j ]]; then jobs=$2; shift 2; elif [[ ${1:-} == -j* ]]; then jobs=${1#-j}; shift; fi
source=$(cd "${1:-$(dirname "$0")/..}" && pwd)

build=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-build-time.XXXXXX")
trap '[[ ${KEEP:-} == 1 ]] || rm -rf "$build"' EXIT
export CCACHE_DISABLE=1

measure() { # label, command...: appends "label user sys wall" to $build/times
  local label=$1; shift
  /usr/bin/time -f "$label %U %S %e" -a -o "$build/times" "$@"
}
measure configure cmake -S "$source" -B "$build/tree" -G Ninja \
  -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-Debug}" >/dev/null
# Past a failing file the build goes on (-k 0), so that the figure still covers the rest; the
# script then says so and fails.
status=0
measure build cmake --build "$build/tree" -j "$jobs" -- -k 0 >"$build/build.log" 2>&1 || status=$?
if [[ $status != 0 ]]; then
  grep -E "error|FAILED" "$build/build.log" | head -n 40
  echo "THE BUILD FAILED (log: $build/build.log); the figure below covers what did build"
  KEEP=1
fi

awk -v jobs="$jobs" -v type="${CMAKE_BUILD_TYPE:-Debug}" '
  { user += $2; sys += $3; wall += $4;
    printf "%-10s user %7.1f s  sys %6.1f s  wall %7.1f s\n", $1, $2, $3, $4 }
  END {
    printf "clean %s build, -j%s: %.1f CPU-minutes (%.1f user + %.1f system), %.1f minutes wall\n",
           type, jobs, (user + sys) / 60, user / 60, sys / 60, wall / 60 }' "$build/times"
echo "build folder: $(du -sh "$build/tree" | cut -f1)"
[[ ${KEEP:-} != 1 ]] || echo "build folder kept: $build/tree"
exit $status
