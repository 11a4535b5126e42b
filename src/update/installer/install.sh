#!/bin/sh
# The installer inside the self-installing archive: installs the program for
# the user who runs it. "/DIR=FOLDER" names the folder (the program passes the
# one it runs from when that is an installed copy); without it the program goes
# into ~/.local/lib/tav, with its commands in ~/.local/bin and a menu entry in
# ~/.local/share/applications. "/silent" installs without a question;
# "/NOCANCEL" is accepted (there is nothing to cancel). Every file of the
# archive is copied, plug-ins included, each replaced in one step so that a
# running program keeps its own; other files there, a database beside the
# program among them, are left as they are. The mark of an installed copy is
# written last.
set -eu
# The archive unpacks with a private umask; the program's files get the usual modes.
umask 022

silent=no
prefix="${HOME:?}/.local"
default="$prefix/lib/tav"
target=$default
for argument in "$@"; do
    case "$(printf '%s' "$argument" | tr '[:upper:]' '[:lower:]')" in
    /silent | /verysilent) silent=yes ;;
    /dir=*) target=${argument#*=} ;;
    esac
done
[ -n "$target" ] || target=$default

version=$(cat VERSION)
mark=tav.installed

if [ "$silent" = no ] && [ -t 0 ]; then
    printf 'Установить ТАВ %s в %s? [y/N] ' "$version" "$target"
    read -r answer
    case "$answer" in
    [yYдД]*) ;;
    *) echo "Установка отменена."; exit 1 ;;
    esac
fi

place() {
    mkdir -p "$target/$(dirname "$1")"
    cp "files/$1" "$target/$1.new"
    mv -f "$target/$1.new" "$target/$1"
}

mkdir -p "$target"
(cd files && find . -type f ! -name "$mark" | sed 's|^\./||') | while IFS= read -r file; do
    place "$file"
done
[ ! -e "files/$mark" ] || place "$mark"

if [ "$target" = "$default" ]; then
    mkdir -p "$prefix/bin" "$prefix/share/applications"
    for command in tav tav-cli tav-mkdb; do
        [ ! -e "$target/$command" ] || ln -sfn "$target/$command" "$prefix/bin/$command"
    done
    cat > "$prefix/share/applications/.tav.desktop.new" <<ENTRY
[Desktop Entry]
Type=Application
Name=Вельтов ТАВ
Exec="$target/tav"
Terminal=false
Categories=Office;
ENTRY
    mv -f "$prefix/share/applications/.tav.desktop.new" "$prefix/share/applications/tav.desktop"
fi
echo "ТАВ $version установлен в $target"
