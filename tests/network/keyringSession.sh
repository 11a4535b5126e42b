#!/bin/bash
# Runs the desktop keyring's tests in a session bus of their own, with a
# gnome-keyring daemon unlocked for them in a throw-away home: the user's
# own keyring is never touched.
set -euo pipefail
tests=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- bash -c '
  printf "unlock" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  TAV_KEYRING_SESSION=1 QT_QPA_PLATFORM=offscreen "$0" --gtest_filter="DesktopKeyring.*"' "$tests"
