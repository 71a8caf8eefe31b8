#!/bin/bash
# Installs a build into a temporary prefix and checks the tree: the programs, the manual pages, the
# bash completion, and with the desktop program its desktop entry, AppStream metadata and icons, each
# passed by its validator.
# Usage: install_test.sh BUILD_DIR VERSION GUI(ON/OFF)
set -euo pipefail
build=$1 version=$2 gui=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

files=(bin/orvalis-cli share/man/man1/orvalis-cli.1.gz share/bash-completion/completions/orvalis-cli
    share/doc/orvalis/copyright share/doc/orvalis/changelog.Debian.gz share/lintian/overrides/orvalis)
if [ "$gui" = ON ]; then
    files+=(bin/orvalis share/man/man1/orvalis.1.gz
        share/applications/org.orvalis.Orvalis.desktop share/metainfo/org.orvalis.Orvalis.metainfo.xml
        share/icons/hicolor/scalable/apps/orvalis.svg)
    for size in 48 128 256; do
        files+=("share/icons/hicolor/${size}x${size}/apps/orvalis.png")
    done
    # The drawing of orvalis-cli --plot, loaded only for a plot.
    module=$(cd "$prefix" && find . -path '*/orvalis/orvalis-cli-plot.so' | sed 's|^\./||')
    [ -n "$module" ] || fail "the drawing module of orvalis-cli is not installed"
    files+=("$module")
fi
for f in "${files[@]}"; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
done
# Nothing else: no libraries, headers or test programs.
extra=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${files[@]}" | sort))
[ -z "$extra" ] || fail "installed but not expected: $extra"

[ -x "$prefix/bin/orvalis-cli" ] || fail "orvalis-cli is not executable"
[ "$("$prefix/bin/orvalis-cli" --version)" = "orvalis-cli $version" ] || fail "orvalis-cli --version is not $version"

if [ "$gui" = ON ]; then
    # The desktop program answers --version and --help without a display.
    [ "$(env -i "$prefix/bin/orvalis" --version)" = "orvalis $version" ] \
        || fail "orvalis --version without a display is not $version"
    [[ $(env -i "$prefix/bin/orvalis" --help) == "Usage: orvalis "* ]] || fail "orvalis --help without a display"

    # The installed program finds its drawing module, and only for --plot loads Qt.
    printf 'a\t5\nb\t3\n' >"$prefix/e.tsv"
    printf 'a\t50\nb\t30\nc\t20\n' >"$prefix/r.tsv"
    QT_QPA_PLATFORM=offscreen "$prefix/bin/orvalis-cli" -q -e "$prefix/e.tsv" -r "$prefix/r.tsv" \
        --explore-format freq --reference-format freq -o "$prefix/out.tsv" --plot "$prefix/plot.svg" \
        || fail "orvalis-cli --plot from the installed tree"
    grep -q '<svg' "$prefix/plot.svg" || fail "the installed orvalis-cli drew no SVG"
    rm "$prefix"/e.tsv "$prefix"/r.tsv "$prefix"/out.tsv "$prefix"/plot.svg
    ! ldd "$prefix/bin/orvalis-cli" | grep -q libQt6 || fail "orvalis-cli loads Qt at its start"
fi

# The manual pages are ASCII (letters beyond it as groff escapes) and render without a warning of
# groff, in the POSIX locale as in a UTF-8 one.
for page in "$prefix"/share/man/man1/*.1.gz; do
    ! zcat "$page" | LC_ALL=C grep -n '[^	 -~]' || fail "$page has characters beyond ASCII"
    for locale in C C.UTF-8; do
        warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page under LC_ALL=$locale: $warnings"
    done
    [[ $(zcat "$page") == *"Orvalis $version"* ]] || fail "$page does not name version $version"
done
bash -n "$prefix/share/bash-completion/completions/orvalis-cli" || fail "the bash completion does not parse"

if [ "$gui" = ON ]; then
    desktop-file-validate "$prefix/share/applications/org.orvalis.Orvalis.desktop" \
        || fail "desktop-file-validate"
    appstreamcli validate --no-net "$prefix/share/metainfo/org.orvalis.Orvalis.metainfo.xml" \
        || fail "appstreamcli validate"
    grep -q "<release version=\"$version\"" "$prefix/share/metainfo/org.orvalis.Orvalis.metainfo.xml" \
        || fail "the metainfo has no release $version"
    for size in 48 128 256; do
        file "$prefix/share/icons/hicolor/${size}x${size}/apps/orvalis.png" | grep -q "PNG image data, $size x $size" \
            || fail "the ${size}x${size} icon is not a PNG of that size"
    done
fi
echo "installed tree and validators: OK"
