#!/usr/bin/env bash
# Build, test, run and benchmark Pilewise Host. Run `./dev.sh --help` for the commands.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

PACKAGES=(liblua5.4-dev nlohmann-json3-dev libcurl4-openssl-dev libasio-dev libsqlite3-dev
          libzip-dev libstb-dev libssl-dev libcli11-dev libfmt-dev libcpp-httplib-dev libgtest-dev
          libgmock-dev libbenchmark-dev libfreetype-dev fonts-dejavu-core libpixman-1-dev cmake
          ninja-build g++ pkg-config zip ccache chromium sqlite3)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
LINT_PACKAGES=(clang-format clang-tidy)
JOBS=${JOBS:-$(nproc)}
# ccache keys on paths relative to the checkout and leaves the build folder out, so a clone in
# another folder (as CI makes) hits what an earlier build put in the cache.
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1
# Sources clang-tidy found clean, by their preprocessed text; beside ccache's own cache when
# that is set elsewhere.
TIDY_CACHE=${PILEWISE_TIDY_CACHE:-${CCACHE_DIR:+$CCACHE_DIR-tidy}}
TIDY_CACHE=${TIDY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pilewise-tidy}

usage() {
  cat <<'USAGE'
Usage: ./dev.sh <command> [arguments]

Commands:
  setup          install every Debian package the build and the tests need (only the missing ones)
  build          configure and build everything into build/ (RelWithDebInfo)
  test           setup, build, run every test suite; then build into build-asan/ and run every
                 suite again under AddressSanitizer and UndefinedBehaviorSanitizer
  demo [ARGS]    setup, build, then show a content update end to end on the embedded demo
                 content: `pilewise demo [ARGS]` (packaged and remote build, local backend,
                 a run that updates, a run that starts from the cache)
  bench [NAME]   setup, build optimised into build-release/, run every benchmark (or bench_NAME,
                 NAME one of the bench/bench_NAME.cpp, checked before building); each prints
                 "ratio <name> <measured> target <target>" lines
  lint           setup, then check that no file of src/ includes a header of a folder above its
                 own in src/layers.txt (lists each such include), that every C++ file is
                 formatted as .clang-format says (lists the files that are not; `clang-format -i
                 FILE` fixes one) and run clang-tidy with the checks of .clang-tidy over every
                 source the build compiles (needs build/ configured, done here when missing; a
                 source unchanged since it was found clean is skipped: PILEWISE_TIDY_CACHE
                 names the folder that remembers them); fails on any finding
  tsan           setup, build every suite with clang and ThreadSanitizer into build-tsan/ and run
                 them (not part of `test`); the first race ends its suite with the report. Tests
                 that cannot work under it skip there and say why
  fuzz [SECONDS] setup, build the libFuzzer targets with clang into build-fuzz/, run each for
                 SECONDS (1 or more, default 60) from its seed corpus in fuzz/corpus/<name>/; new inputs
                 go to build-fuzz/corpus/<name>/, crashes to build-fuzz/crashes/<name>/
  --help         this text

Environment: JOBS sets the parallel jobs of builds, of ctest and of lint (default: the number
of processors; JOBS=2 ./dev.sh test on a shared machine). Builds go through ccache when it is
installed.
USAGE
}

setup() {  # [extra packages...]
  local missing=()
  for package in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "dev.sh: installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {  # <dir> <build type> [cmake options...]
  local dir=$1 type=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

build() { configure_and_build build RelWithDebInfo; }

run_suites() {  # <dir>
  ctest --test-dir "$1" --output-on-failure -j "$JOBS" --timeout 600
}

test_all() {
  setup
  build
  run_suites build
  configure_and_build build-asan Debug -DPILEWISE_SANITIZE=ON -DPILEWISE_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_suites build-asan
}

tsan() {
  setup "${FUZZ_PACKAGES[@]}"
  CC=clang CXX=clang++ configure_and_build build-tsan Debug -DPILEWISE_TSAN=ON -DPILEWISE_BENCH=OFF
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    run_suites build-tsan
}

demo() {
  setup
  build
  ./build/apps/pilewise/pilewise demo "$@"
}

# The benchmark names, one per bench/bench_<name>.cpp.
bench_names() {
  local source
  for source in bench/bench_*.cpp; do
    source=${source##*/bench_}
    echo "${source%.cpp}"
  done
}

bench() {
  # The name is checked before the build, which takes minutes on a fresh machine.
  if [ $# -gt 0 ] && ! bench_names | grep -qxF -- "$1"; then
    echo "dev.sh: no benchmark named '$1'; the benchmarks are: $(bench_names | tr '\n' ' ')" >&2
    exit 2
  fi
  setup
  configure_and_build build-release Release -DPILEWISE_TESTS=OFF
  local programs=()
  if [ $# -gt 0 ]; then
    programs=("build-release/bench/bench_$1")
    shift
  else
    programs=(build-release/bench/bench_*)
  fi
  for program in "${programs[@]}"; do
    [ -x "$program" ] || continue
    echo "== $(basename "$program")"
    "$program" "$@"
  done
}

# Every C++ file of the tree, build folders left out.
cxx_files() {
  find . \( -path ./.git -o -path './build*' -o -path ./.cache \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print | sort
}

lint() {
  setup "${LINT_PACKAGES[@]}"
  local failed=0 unformatted
  # The include graph against the one ordered list of folders the build reads too.
  cmake -P cmake/CheckLayers.cmake || failed=1
  unformatted=$(cxx_files | xargs -P "$JOBS" -I{} sh -c \
    'clang-format --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' sh {} | sort)
  if [ -n "$unformatted" ]; then
    echo "dev.sh: not formatted as .clang-format says (clang-format -i FILE fixes it):" >&2
    echo "$unformatted" | sed 's/^/  /' >&2
    failed=1
  fi
  [ -f build/compile_commands.json ] ||
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  # The project's own sources in the compilation database, in parallel, each file's findings
  # together; a source unchanged since it was found clean is not checked again. Needs only the
  # configured database: no generated header is included by a checked source.
  if ! python3 .ci/tidy_cached.py build "^$PWD/(src|apps|tests|bench)/" "$JOBS" "$TIDY_CACHE"; then
    echo "dev.sh: clang-tidy found problems (see above)" >&2
    failed=1
  fi
  return $failed
}

fuzz() {
  local seconds=60
  [ $# -gt 0 ] && seconds=$1
  # libFuzzer reads 0 as "no time limit": a run that never ends is not what a number asks for.
  [[ $seconds =~ ^[1-9][0-9]{0,6}$ ]] ||
    { echo "dev.sh: fuzz takes a number of seconds from 1 to 9999999, not '$seconds'" >&2; exit 2; }
  setup "${FUZZ_PACKAGES[@]}"
  CC=clang CXX=clang++ configure_and_build build-fuzz Debug -DPILEWISE_FUZZ=ON -DPILEWISE_TESTS=OFF \
    -DPILEWISE_BENCH=OFF
  local failed=0
  for program in build-fuzz/fuzz/fuzz_*; do
    [ -x "$program" ] || continue
    local name=${program##*/fuzz_}
    local corpus=build-fuzz/corpus/$name crashes=build-fuzz/crashes/$name
    mkdir -p "$corpus" "$crashes" "fuzz/corpus/$name"
    echo "== fuzz_$name for ${seconds}s"
    # -rss_limit_mb bounds what one input may make the host allocate.
    if ! "$program" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$corpus" "fuzz/corpus/$name" 2>"build-fuzz/fuzz_$name.log"; then
      echo "dev.sh: fuzz_$name failed; see build-fuzz/fuzz_$name.log and $crashes/" >&2
      tail -n 30 "build-fuzz/fuzz_$name.log" >&2
      failed=1
    else
      grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "build-fuzz/fuzz_$name.log" || true
    fi
  done
  return $failed
}

case "${1:---help}" in
  setup) setup ;;
  build) setup; build ;;
  test) test_all ;;
  tsan) tsan ;;
  demo) shift; demo "$@" ;;
  bench) shift; bench "$@" ;;
  lint) lint ;;
  fuzz) shift; fuzz "$@" ;;
  -h|--help|help) usage ;;
  *) echo "dev.sh: unknown command $1" >&2; usage >&2; exit 2 ;;
esac
