#!/usr/bin/env bash
# The maker's command as a product maker meets it: a clean clone (only committed files
# count), a small project of their own (three scripts and a payload folder), and
# tools/make-installer.sh. Every refusal is one line and a non-zero exit; the built
# installer runs silently under Wine and installs the maker's payload.
set -euo pipefail
src=${1:?source} work=${2:?work folder}
rm -rf "$work"; mkdir -p "$work"
git clone -q "$src" "$work/src"
git -C "$work/src" checkout -q "$(git -C "$src" rev-parse HEAD)"
make_installer=$work/src/tools/make-installer.sh

project=$work/project
mkdir -p "$project/payload/data" "$work/out"
printf 'hello from the maker\n' >"$project/payload/hello.txt"
head -c 5000 /dev/urandom >"$project/payload/data/blob.bin"
cat >"$project/global_var.lua" <<'LUA'
global_install_basepath = "MakerApp"
global_app_id = 201
global_product_name = "MakerApp"
global_enable_ss_install = true
LUA
cat >"$project/instscript.lua" <<'LUA'
global_ss_install = false
function ORLSE_BeforeInit()
  global_install_path = os.getenv("MAKER_INSTALL_PATH") or "C:\\MakerApp"
end
function ORLSE_OnInstall()
  Lua_CreateDirectory(global_install_path)
  if Lua_UnCompress7z("App.7z", global_install_path, false) then Lua_Logout("maker payload installed") end
end
LUA
printf -- '-- the maker uninstalls nothing\n' >"$project/uninstscript.lua"
printf 'function ORLSE_OnInstall(\n  Lua_Logout("x")\nend\n' >"$project/broken.lua"

# Refusals: one line on stderr, "make-installer: " first, a non-zero exit, no installer.
p=$project
good=(--config "$p/global_var.lua" --install "$p/instscript.lua" --uninstall "$p/uninstscript.lua" --payload "$p/payload")
refusals=(
  "--config is missing|--install $p/instscript.lua --uninstall $p/uninstscript.lua --payload $p/payload --out $work/out/a.exe"
  "configuration script '$p/none.lua' is not a readable file|--config $p/none.lua --install $p/instscript.lua --uninstall $p/uninstscript.lua --payload $p/payload --out $work/out/a.exe"
  "install script '$p/payload' is not a readable file|--config $p/global_var.lua --install $p/payload --uninstall $p/uninstscript.lua --payload $p/payload --out $work/out/a.exe"
  "payload folder '$p/nothing' is not a readable folder|--config $p/global_var.lua --install $p/instscript.lua --uninstall $p/uninstscript.lua --payload $p/nothing --out $work/out/a.exe"
  "--out '$work/out/a.zip' must end in .exe|--config $p/global_var.lua --install $p/instscript.lua --uninstall $p/uninstscript.lua --payload $p/payload --out $work/out/a.zip"
  "broken.lua does not compile: |--config $p/global_var.lua --install $p/broken.lua --uninstall $p/uninstscript.lua --payload $p/payload --out $work/out/a.exe"
)
for refusal in "${refusals[@]}"; do
  message=${refusal%%|*}
  read -r -a args <<<"${refusal#*|}"
  status=0
  "$make_installer" "${args[@]}" >"$work/stdout" 2>"$work/stderr" || status=$?
  [ "$status" != 0 ] || { echo "accepted: ${args[*]}"; exit 1; }
  [ "$(wc -l <"$work/stderr")" = 1 ] || { echo "not one line for '$message':"; cat "$work/stderr"; exit 1; }
  grep -qF "make-installer: $message" "$work/stderr" || { echo "expected '$message', got:"; cat "$work/stderr"; exit 1; }
  [ ! -e "$work/out/a.exe" ] || { echo "an installer was written for: ${args[*]}"; exit 1; }
done
grep -q "broken.lua:2:" "$work/stderr" || { echo "the compile error does not name the line:"; cat "$work/stderr"; exit 1; }

# The build: one line naming the installer and its size.
ORL_JOBS=2 "$make_installer" "${good[@]}" --out "$work/out/MakerSetup.exe" >"$work/stdout"
exe=$work/out/MakerSetup.exe
[ -f "$exe" ] || { echo "no $exe"; exit 1; }
grep -qxF "make-installer: $exe ($(stat -c %s "$exe") bytes)" "$work/stdout" || { echo "report:"; cat "$work/stdout"; exit 1; }
[ ! -e "$work/src/build-maker/MakerSetup/tests" ] || { echo "tests were built too"; exit 1; }

# It installs the maker's payload, silently, under Wine.
# shellcheck disable=SC1090
source "$ORL_TEST_ENV"
target="$WINEPREFIX/drive_c/maker-app"
rm -rf "$target"
winexe=$(winepath -w "$exe" 2>/dev/null)
WINEDEBUG=-all wine cmd /c "set MAKER_INSTALL_PATH=C:\\maker-app&& $winexe /InstallSlience true" </dev/null
for file in hello.txt data/blob.bin; do
  cmp "$project/payload/$file" "$target/$file" || { echo "$file not installed as the maker's"; ls -R "$target"; exit 1; }
done
rm -rf "$target"
echo "MakerSetup.exe ($(stat -c %s "$exe") bytes) built from a clean clone installed the maker's payload"
