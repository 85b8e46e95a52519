# Shared by ./run and ./test: install missing packages, configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${LUMENO_BUILD_DIR:-$ROOT/build}"

lumeno_install_packages() {
    local wanted=() missing=() installed
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        wanted+=("$pkg")
    done < "$ROOT/scripts/packages.txt"
    # One query for the whole list; a package dpkg has never heard of is simply not listed.
    installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null \
        | awk '$NF == "installed" && $(NF-1) == "ok" { print $1 }')" || true
    for pkg in "${wanted[@]}"; do
        grep -qxF "$pkg" <<< "$installed" || missing+=("$pkg")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Run this command as root once (it installs them with apt-get), or install them yourself." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Extra configure arguments for a new build folder (the sanitizer build sets its flags here).
LUMENO_CONFIGURE_ARGS=()

lumeno_build() {
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
        # Line tables only: backtraces and sanitizer reports keep their files and lines, and the
        # two build folders take a few GB between them instead of tens.
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "${LUMENO_CONFIGURE_ARGS[@]}"
    fi
    # Paths below the common folder of the sources and the build are hashed as relative ones,
    # so a second clone (CI's, a newcomer's) reuses what the first one compiled.
    lumeno_ccache_base
    # cmake --build takes its jobs from CMAKE_BUILD_PARALLEL_LEVEL when it is set.
    cmake --build "$BUILD_DIR" "$@"
}

lumeno_ccache_base() {
    local base="$ROOT" build
    build="$(mkdir -p "$BUILD_DIR" && cd "$BUILD_DIR" && pwd)"
    while [[ "$base" != / && "$build" != "$base" && "$build" != "$base"/* ]]; do
        base="$(dirname "$base")"
    done
    # A build folder far from the sources keeps absolute paths: ccache takes no base of "/".
    [[ "$base" == / ]] || export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$base}"
    export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
}

# Waits until the sandbox started in the background ($1: its process id, $2: its log) says it
# is listening. When it ends first or stays silent, prints its log and fails.
lumeno_wait_for_sandbox() {
    local pid="$1" log="$2"
    for _ in $(seq 100); do
        grep -q "^lumeno-sandbox listening on " "$log" 2>/dev/null && return 0
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" 2>/dev/null
            echo "The sandbox could not start:" >&2
            cat "$log" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "The sandbox did not report that it listens within 10 s:" >&2
    cat "$log" >&2
    return 1
}


# Everything built again with AddressSanitizer and UndefinedBehaviorSanitizer in its own folder;
# a sanitizer report ends the process with an error, so it fails its test.
lumeno_use_sanitizers() {
    BUILD_DIR="${LUMENO_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
    LUMENO_CONFIGURE_ARGS=(
        "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
        "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined"
        "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=address,undefined")
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
}
