#!/bin/sh
# The installer inside the self-installing archive: installs the program for
# the user who runs it, under ~/.local: the files into ~/.local/lib/tav, the
# commands into ~/.local/bin, a menu entry into ~/.local/share/applications.
# "/silent" installs without a question; "/NOCANCEL" is accepted (there is
# nothing to cancel). Each file is replaced in one step, so a running program
# keeps its own; other files there, a database beside the program among them,
# are left as they are.
set -eu
# The archive unpacks with a private umask; the program's files get the usual modes.
umask 022

silent=no
for argument in "$@"; do
    case "$(printf '%s' "$argument" | tr '[:upper:]' '[:lower:]')" in
    /silent | /verysilent) silent=yes ;;
    esac
done

version=$(cat VERSION)
prefix="${HOME:?}/.local"
target="$prefix/lib/tav"

if [ "$silent" = no ] && [ -t 0 ]; then
    printf 'Установить ТАВ %s в %s? [y/N] ' "$version" "$target"
    read -r answer
    case "$answer" in
    [yYдД]*) ;;
    *) echo "Установка отменена."; exit 1 ;;
    esac
fi

mkdir -p "$target" "$prefix/bin" "$prefix/share/applications"
for file in files/*; do
    name=$(basename "$file")
    cp "$file" "$target/.$name.new"
    mv -f "$target/.$name.new" "$target/$name"
done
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
echo "ТАВ $version установлен в $target"
