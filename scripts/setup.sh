#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when any is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    ccache # later builds, CI's among them, recompile only what changed
    lld # the faster linker
    qt6-base-dev qt6-image-formats-plugins
    libqt6svg6 # the SVG image and icon plugins that Qt loads at run time
    librsvg2-dev libcairo2-dev libheif-dev
    libpoppler-qt6-dev # the first page of PDF reference images
    libpng-dev # the renderer tool writes its PNG with libpng
    libpolyclipping-dev
    libblkid-dev # a disk's own identity, read from its device
    libjpeg-dev # the tests write progressive JPEG pictures
    libgtest-dev libgmock-dev libbenchmark-dev
    imagemagick # the export benchmark measures a large picture's export beside ImageMagick's convert
    strace # a test kills the writing helper at a chosen system call, as a pulled stick or a crash would
    acl attr # setfacl, getfacl, setfattr and getfattr: the tests give saved files ACLs and attributes and check them
    exfatprogs exfat-fuse ntfs-3g squashfs-tools # as root, tests save and move on real exFAT, NTFS and read-only disks
    dosfstools fusefat # and on FAT through a FUSE program that keeps no modes
    xvfb xauth locales
    desktop-file-utils appstream # the install test validates the desktop entry and the metadata
    dpkg-dev file # the Debian package: dpkg-shlibdeps works out its dependencies, on the files that file finds
    lintian # checks the Debian package as the distribution does
    clang libclang-rt-14-dev # the sanitizer build and its libFuzzer targets
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
fi

# Number-text tests prove locale independence under a decimal-comma locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    "${as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
