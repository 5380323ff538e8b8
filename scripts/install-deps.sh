#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run
# again; works as root or through sudo; stops at the first failure.
set -euo pipefail

packages=(
    # build tools
    cmake g++ ninja-build pkg-config ccache binutils
    # JUCE and the codecs Debian's JUCE links from the system
    juce-modules-source libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev
    # headers of JUCE's page view (JUCE opens the libraries at run time)
    libwebkit2gtk-4.0-dev libgtk-3-dev
    # Boost, Poco, RapidXml, utfcpp
    libboost1.74-dev libboost-filesystem1.74-dev libboost-serialization1.74-dev
    libpoco-dev librapidxml-dev libutfcpp-dev
    # opened at run time; SQLite's header gives the catalogue its types only
    libsqlite3-0 libsqlite3-dev libsndfile1
    # the render tool writes WAV files
    libsndfile1-dev
    # DSP
    libfftw3-dev libsoxr-dev
    # JUCE's graphics, MIDI devices and hosting on Linux
    libfreetype-dev libfontconfig-dev libx11-dev libasound2-dev
    # the X extensions a host window needs (display scales, screens, cursors,
    # shared-memory images) and XTest, through which the end-to-end tests type
    libxext-dev libxrender-dev libxrandr-dev libxinerama-dev libxcursor-dev libxtst-dev
    # the X-Resource extension: the editor asks the X server which colormaps
    # its windows left behind, and the editor tests count what it holds there
    libxcb-res0-dev libxres-dev
    # the editor's fonts (JUCE's default sans-serif face on Linux is DejaVu
    # Sans) and the icon-font generator
    fonts-roboto-unhinted fonts-font-awesome fonts-dejavu-core python3-fonttools
    # tests and benchmarks; a virtual display for the hosting tests
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
    # the locale sources from which the tests compile a comma-decimal locale
    locales
    # OpenGL: the headers and libGL, Mesa's software renderer for the tests
    # under the virtual display, and glxinfo to show which renderer runs
    libgl-dev libgl1-mesa-dri libglx-mesa0 mesa-utils
    # scripts/fuzz.sh: clang with its sanitizer and libFuzzer runtimes
    clang-14 libclang-rt-14-dev
    # scripts/check-format.sh and scripts/format-all.sh
    clang-format-14
)

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "install-deps.sh: run as root or install sudo" >&2
    exit 1
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps.sh: all ${#packages[@]} packages present"
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
