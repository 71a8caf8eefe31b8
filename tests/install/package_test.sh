#!/bin/bash
# The Debian package as a distribution takes it: lintian reports no error and no warning, Debian's
# files beside the programs are there (the copyright file in the machine-readable format, the
# changelog, the manual pages compressed), and the programs run from the package's own tree.
# Usage: package_test.sh PACKAGE.deb
set -euo pipefail
deb=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no package $deb"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

lintian --fail-on error,warning --display-info "$deb" || fail "lintian on $(basename "$deb")"

dpkg-deb -x "$deb" "$tree"
doc=$tree/usr/share/doc/orvalis
[ "$(sed -n 1p "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
    || fail "the copyright file is not in the machine-readable format"
version=$(dpkg-deb -f "$deb" Version)
changelog=$(zcat "$doc/changelog.Debian.gz")
[[ $changelog == "orvalis ($version) "* ]] || fail "the changelog does not begin with version $version"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $changelog == *" -- $maintainer  "* ]] || fail "the changelog is not signed by $maintainer"
for page in orvalis.1 orvalis-cli.1; do
    [ -s "$tree/usr/share/man/man1/$page.gz" ] || fail "no compressed manual page $page"
done

# The programs of the package, run where it put them, without a display.
upstream=${version%-*}
[ "$(env -i "$tree/usr/bin/orvalis-cli" --version)" = "orvalis-cli $upstream" ] || fail "orvalis-cli --version"
[ "$(env -i "$tree/usr/bin/orvalis" --version)" = "orvalis $upstream" ] || fail "orvalis --version"
printf 'a\t5\nb\t3\n' >"$tree/e.tsv"
printf 'a\t50\nb\t30\nc\t20\n' >"$tree/r.tsv"
env -i "$tree/usr/bin/orvalis-cli" -q -e "$tree/e.tsv" -r "$tree/r.tsv" --explore-format freq \
    --reference-format freq -o "$tree/out.tsv" --plot "$tree/plot.svg" || fail "orvalis-cli --plot from the package"
grep -q '<svg' "$tree/plot.svg" || fail "the packaged orvalis-cli drew no SVG"
echo "package $(basename "$deb"): lintian and contents OK"
