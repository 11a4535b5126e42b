#!/usr/bin/env bash
# Packs the build's Debian package and checks what it holds:
#   packageContents.sh BUILD_FOLDER VERSION
# the exact file list, the control data, no path of the build in the
# binaries, the menu entry, the AppStream metadata, the icons, and lintian
# without errors. Prints one line per fault; the exit code counts none.
set -euo pipefail
export LC_ALL=C.UTF-8
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$work/out/tav_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out"; echo "FAULT: no $deb"; exit 1; }

# Every file and its mode: commands executable, everything else plain.
expected="-rwxr-xr-x ./usr/bin/tav
-rwxr-xr-x ./usr/bin/tav-cli
-rwxr-xr-x ./usr/bin/tav-mkdb
-rw-r--r-- ./usr/lib/tav/libpadeg.so
-rw-r--r-- ./usr/lib/tav/plugins/Debtors.so
-rw-r--r-- ./usr/lib/tav/tav.package
-rw-r--r-- ./usr/share/applications/ru.veltov.tav.desktop
-rw-r--r-- ./usr/share/doc/tav/changelog.gz
-rw-r--r-- ./usr/share/doc/tav/copyright
-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/ru.veltov.tav.png
-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/ru.veltov.tav.png
-rw-r--r-- ./usr/share/icons/hicolor/64x64/apps/ru.veltov.tav.png
-rw-r--r-- ./usr/share/metainfo/ru.veltov.tav.metainfo.xml
-rw-r--r-- ./usr/share/tav/demo.fbk
-rw-r--r-- ./usr/share/tav/empty.fbk
-rw-r--r-- ./usr/share/tav/roles.sql
-rw-r--r-- ./usr/share/tav/schema.sql"
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | sort -k2)
[ "$actual" = "$expected" ] || fault "file list differs:
$(diff <(echo "$expected") <(echo "$actual") || true)"
owners=$(dpkg-deb -c "$deb" | awk '{ print $2 }' | sort -u)
[ "$owners" = "root/root" ] || fault "files not owned by root: $owners"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tav ] || fault "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fault "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fault "Architecture: $(field Architecture)"
depends=$(field Depends)
for needed in firebird3.0-server-core firebird3.0-utils libfbclient2 qt6-qpa-plugins libqt6widgets6 libqt6gui6 \
    libqt6core6 libssl3; do
    [[ ",$depends," =~ [,\ ]$needed[\ ,] ]] || fault "Depends lacks $needed: $depends"
done
[ -n "$(field Maintainer)" ] || fault "no Maintainer"
[ -n "$(field Description)" ] || fault "no Description"

dpkg-deb -x "$deb" "$work/root"
# No path of the build may stay in what is installed (a run path would load
# another copy's libraries).
for binary in "$work"/root/usr/bin/* "$work"/root/usr/lib/tav/libpadeg.so "$work"/root/usr/lib/tav/plugins/*.so; do
    if readelf -d "$binary" | grep -E 'RPATH|RUNPATH'; then fault "$binary has a run path"; fi
    if grep -q "$build" "$binary"; then fault "$binary names the build folder $build"; fi
    if readelf -S "$binary" | grep -q '\.debug_info'; then fault "$binary is not stripped"; fi
done

desktop="$work/root/usr/share/applications/ru.veltov.tav.desktop"
desktop-file-validate "$desktop" || fault "desktop-file-validate rejects the menu entry"
grep -qx 'Name=Вельтов ТАВ' "$desktop" || fault "the menu entry's name is not the program's Russian name"
grep -qP '^Comment=.*\p{Cyrillic}' "$desktop" || fault "the menu entry's comment is not Russian"
grep -qx 'Exec=tav' "$desktop" || fault "the menu entry does not start tav"
grep -qx 'Icon=ru.veltov.tav' "$desktop" || fault "the menu entry's icon is not the program's"

appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/ru.veltov.tav.metainfo.xml" \
    > "$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fault "appstreamcli rejects the metadata"; }
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/ru.veltov.tav.metainfo.xml" ||
    fault "the metadata does not name version $version"

for size in 32 64 256; do
    icon="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/ru.veltov.tav.png"
    file -b "$icon" | grep -q "PNG image data, $size x $size" || fault "icon $size: $(file -b "$icon")"
done

zcat "$work/root/usr/share/doc/tav/changelog.gz" | head -1 | grep -q "^tav ($version)" ||
    fault "the changelog does not start with version $version"

lintian --no-tag-display-limit "$deb" > "$work/lintian.log" 2>&1 || true
if grep -q '^E:' "$work/lintian.log"; then
    grep '^E:' "$work/lintian.log"
    fault "lintian reports errors"
fi

[ "$faults" -eq 0 ] || { echo "$faults fault(s)"; exit 1; }
echo "package $(basename "$deb"): $(dpkg-deb -c "$deb" | grep -vc '^d') files checked"
