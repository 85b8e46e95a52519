# Shared by ./run and ./test: install missing packages, configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${LUMENO_BUILD_DIR:-$ROOT/build}"

lumeno_install_packages() {
    local missing=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done < "$ROOT/scripts/packages.txt"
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

lumeno_build() {
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
    fi
    cmake --build "$BUILD_DIR" "$@"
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

# A second build of everything with the undefined-behaviour sanitizer, which stops a test at
# the first fault (overflow, bad cast, misaligned access) that the plain build lets pass.
UBSAN_BUILD_DIR="${LUMENO_UBSAN_BUILD_DIR:-$ROOT/build-ubsan}"
lumeno_build_ubsan() {
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    if [[ ! -f "$UBSAN_BUILD_DIR/build.ninja" ]]; then
        cmake -S "$ROOT" -B "$UBSAN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
            "-DCMAKE_CXX_FLAGS=-fsanitize=undefined -fno-sanitize-recover=undefined" \
            "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=undefined"
    fi
    cmake --build "$UBSAN_BUILD_DIR" "$@"
}
