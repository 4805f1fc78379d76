#!/usr/bin/env bash
# Builds the Debian package from a release build and checks it: its name, its control fields,
# its file list, that its programs run, and lintian (no errors; every tag it gives is printed).
# usage: check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
failures=0
fail() { echo "check-package: $*" >&2; failures=$((failures + 1)); }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb="$build/tamblin_${version}_${arch}.deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
[ -f "$deb" ] || { echo "check-package: cpack made no $deb" >&2; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
for expected in "Package=tamblin" "Version=$version" "Architecture=$arch" "Section=graphics" \
                "Priority=optional"; do
  name=${expected%%=*}
  [ "$(field "$name")" = "${expected#*=}" ] || fail "$name is '$(field "$name")', not '${expected#*=}'"
done
for name in Maintainer Description Homepage; do
  [ -n "$(field "$name")" ] || fail "the $name field is empty"
done
# dpkg-shlibdeps' list: the libraries both programs link, and nothing a build or test needs.
depends=$(field Depends)
for library in libc6 libstdc++6 libpng16-16 libgif7 libdeflate0 libqt6core6 libqt6gui6 \
               libqt6widgets6; do
  [[ ", $depends," == *", $library "* ]] || fail "Depends lacks $library: $depends"
done
if grep -Eq -- '-dev|asan|ubsan|gtest|benchmark|sdl' <<<"$depends"; then
  fail "Depends names a build or test library: $depends"
fi

expected_files="./usr/bin/tamblin
./usr/bin/tamblin-cli
./usr/share/applications/io.github.tamblin.Tamblin.desktop
./usr/share/bash-completion/completions/tamblin
./usr/share/bash-completion/completions/tamblin-cli
./usr/share/doc/tamblin/changelog.gz
./usr/share/doc/tamblin/copyright
./usr/share/fish/vendor_completions.d/tamblin-cli.fish
./usr/share/fish/vendor_completions.d/tamblin.fish
./usr/share/icons/hicolor/scalable/apps/io.github.tamblin.Tamblin.svg
./usr/share/man/man1/tamblin-cli.1.gz
./usr/share/man/man1/tamblin.1.gz
./usr/share/metainfo/io.github.tamblin.Tamblin.metainfo.xml
./usr/share/mime/packages/io.github.tamblin.Tamblin.xml
./usr/share/thumbnailers/io.github.tamblin.Tamblin.thumbnailer
./usr/share/zsh/vendor-completions/_tamblin
./usr/share/zsh/vendor-completions/_tamblin-cli"
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
if [ "$files" != "$expected_files" ]; then
  fail "the file list differs (< expected, > in the package):"
  diff <(echo "$expected_files") <(echo "$files") >&2 || true
fi

# The stripped programs from the package run.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
for program in tamblin tamblin-cli; do
  said=$("$unpacked/usr/bin/$program" --version) || fail "$program --version failed"
  [ "$said" = "$program $version" ] || fail "$program --version said '$said'"
done
zcat "$unpacked/usr/share/man/man1/tamblin-cli.1.gz" | grep -q '^\.SH EXIT STATUS' ||
  fail "tamblin-cli(1) in the package has no EXIT STATUS"

# Every tag lintian gives is printed; an error fails the check. (As root it warns that it runs
# as root, which is no finding about the package.)
lintian_status=0
lintian_out=$(lintian --display-info --pedantic --fail-on error "$deb" 2>&1) || lintian_status=$?
lintian_out=$(grep -v '^running with root privileges' <<<"$lintian_out" || true)
echo "lintian ${deb##*/}:"
echo "${lintian_out:-  (no tags)}"
[ "$lintian_status" -eq 0 ] || fail "lintian found errors (exit status $lintian_status)"

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures problem(s) with ${deb##*/}" >&2
  exit 1
fi
echo "check-package: ${deb##*/} is whole: fields, files, programs, lintian"
