-- Install script: decides what an installation does. Running the chunk only defines
-- values and functions; the host calls the five ORLSE_ stage hooks later.

local SCRIPT_VERSION = "1.0.11.18"
local installer_title = string.format("%s - 安装", global_product_name)
local oem_union_id = 13000
local reboot_delete_dir = Lua_ExpandEnv("%TMP%")
local previous_union_id = 0
local service_program = "cleanhost.exe"
-- A service program that cannot be ended must not hold the installation forever.
local SERVICE_KILL_ATTEMPTS = 20
-- Exit codes that deployment tools read (the Windows Installer's own numbers).
local EXIT_OLD_WINDOWS = 1150       -- ERROR_OLD_WIN_VERSION
local EXIT_USER_CANCELLED = 1602    -- ERROR_INSTALL_USEREXIT
local EXIT_INSTALL_FAILURE = 1603   -- ERROR_INSTALL_FAILURE
local EXIT_OTHER_INSTALLATION = 1638  -- ERROR_PRODUCT_VERSION: another installation of the product

is_upgrade = false
global_ss_install = false
global_ss_run = false

-- File-system redirection switch for a 32-bit installer on 64-bit Windows.
fsredir = {}
fsredir.IsNeed = Lua_GetOSVersion() > 5 and Lua_IsWow64()
fsredir.Wow64DisableWow64FsRedirection = GLibTab.kernel32:Get("Wow64DisableWow64FsRedirection", "int")
fsredir.Wow64RevertWow64FsRedirection = GLibTab.kernel32:Get("Wow64RevertWow64FsRedirection", "int")
if fsredir.IsNeed then
  fsredir.pOld = RawBuffer.New(4)
  function fsredir:Disable() self.Wow64DisableWow64FsRedirection(self.pOld) end
  function fsredir:Revert() self.Wow64RevertWow64FsRedirection(self.pOld:OffsetGetAsUInt32(0)) end
else
  function fsredir:Disable() end
  function fsredir:Revert() end
end

function Sleep(ms)
  GLibTab.Kernel32:Get("Sleep")(ms)
end

function Split(text, separator)
  Lua_Logout("FullString:" .. text)
  local pieces, count, pos = {}, 0, 1
  while true do
    local first, last = string.find(text, separator, pos, true)
    if not first then break end
    count = count + 1
    pieces[count] = string.sub(text, pos, first - 1)
    pos = last + 1
  end
  count = count + 1
  pieces[count] = string.sub(text, pos)
  return pieces, count
end

-- The installer's own file name without folder and extension, or nil.
local function installer_base_name()
  local name = string.match(Lua_GetModuleFileName(), ".+\\([^\\]*%.%w+)$")
  if not name then return nil end
  return string.sub(name, 1, string.match(name, ".+()%.%w+$") - 1)
end

function AnalyzeParam()
  if global_disable_analyze_params_from_file_name then return end
  local base = installer_base_name()
  if not base then return end
  local pieces, count = Split(base, "_")
  if count ~= 3 then return end
  if string.lower(pieces[1]) ~= string.lower(global_product_name_inner) then return end
  replace_union_id = tonumber(pieces[2])
  if replace_union_id == nil or replace_union_id < 13000 or replace_union_id >= 14000 then return end
  global_union_id = replace_union_id
  Lua_Logout("union_id:-----------2" .. replace_union_id)
end

function InitCommandLineArgv_new()
  local argv = Lua_GetCommandLineArgv() or {}
  for _, arg in ipairs(argv) do
    if arg == "/s" or arg == "-s" then
      if global_enable_ss_install then
        global_ss_install = true
        global_show_completewindow = false
      end
    elseif arg == "/NormalUpdate" then
      is_upgrade = true
    elseif arg == "/ForceUpdate" then
      is_upgrade = true
      global_show_completewindow = false
    else
      local head5, head6 = string.sub(arg, 1, 5), string.sub(arg, 1, 6)
      if head5 == "-uid=" or head5 == "-uid:" or head5 == "/uid:" then
        global_union_id = tonumber(string.sub(arg, 6))
      elseif head6 == "-path=" or head6 == "-path:" or head6 == "/path:" then
        global_install_path = string.sub(arg, 7)
      end
    end
  end
end

function GetCurrentUnionID()
  local value = Lua_RegQuery("HKCU", global_reg_sub_key, "UnionId")
  Lua_Logout("union_id=" .. tostring(value))
  if value == nil then
    value = Lua_RegQuery("HKLM", global_reg_sub_key, "UnionId")
    Lua_Logout("union_id=" .. tostring(value))
  end
  if value == nil then return 0 end
  return tonumber(value)
end

function CheckUnionID()
  return GetCurrentUnionID() ~= global_union_id
end

function GetUnionByPkgName()
  local path = Lua_GetModuleFileName()
  local name = string.match(path, ".*\\([^\\]+.*)$") or path
  return string.match(name, "^.*_.*%-(%d+).*%..*$")
end

function paht_remove_filename(path)
  local folder = string.match(path, "^(%a:\\.+)\\[^\\]*$")
  if folder then return folder end
  return string.sub(path, 1, 3)
end

function analy_filename_with_ss_param()
  local name = installer_base_name() or ""
  Lua_Logout("analy_filename_with_ss_param:stAppName " .. name)
  name = string.lower(name)
  if string.find(name, "@st", 1, true) then
    global_ss_install = true
    global_ss_run = true
    if string.find(name, "@stt", 1, true) then
      global_ss_install = true
      global_ss_run = false
    end
  end
end

function analy_filename_with_shortcut_param()
  local name = string.lower(installer_base_name() or "")
  local marks = {
    {"@dto", "DesktopShortcutChk", true}, {"@dtc", "DesktopShortcutChk", false},
    {"@smo", "StartMenuShortcutChk", true}, {"@smc", "StartMenuShortcutChk", false},
    {"@swo", "ShouldStartWithWindowsChk", true}, {"@swc", "ShouldStartWithWindowsChk", false},
    {"@ssc", "InstallSearchServer", false},
  }
  for _, mark in ipairs(marks) do
    if string.find(name, mark[1], 1, true) then _G[mark[2]] = mark[3] end
  end
end

function FindWnd(class, title)
  if class ~= nil then class = WString.New(nil, class) end
  if title ~= nil then title = WString.New(nil, title) end
  return GLibTab.User32:Get("FindWindowW", "int")(class, title)
end

function CheckClient()
  if global_ss_install then return end
  if FindWnd(global_main_wnd_cls, nil) ~= 0 then
    local text = string.format("检测到 %s 正在运行\r\n选择[确定]强制关闭，[取消]取消安装", global_product_name)
    if Lua_MsgBox(text, installer_title, bit32.bor(0x1, 0x30, 0x10000)) ~= 1 then
      os.exit(EXIT_USER_CANCELLED)
    end
  end
end

function DeleteFileAndDirect(path, withCallback)
  if path == nil then return end
  if withCallback then
    Lua_DelFileRecursive(path, function() end)
  else
    Lua_DelFileRecursive(path)
  end
end

function notify_association_changed()
  GLibTab.shell32:Get("SHChangeNotify", "void")(0x08000000, 3, nil, nil)
end

-- Gets an export of a loaded library or raises the script error the report relies on.
local function need_export(lib, name, resultType)
  local fn, err = lib:Get(name, resultType)
  if fn == nil then
    error("GetProcAddress \"" .. name .. "\" failed, errcode : " .. tostring(err))
  end
  return fn
end

function InstallReport(version, unionId, appId)
  Lua_Logout("start install report info")
  local path = global_install_path .. "\\kqstat.dll"
  local lib = GLibTab[path]
  if lib == nil then error("LoadLibrary " .. path .. " failed") end
  need_export(lib, "stat_unionid")(unionId)
  need_export(lib, "stat_appid")(appId)
  need_export(lib, "stat_level")(2)
  need_export(lib, "stat_version_ex")(version[1], version[2], version[3], version[4])
  need_export(lib, "stat_install_addr")(global_udp_install_uninstall_url, tonumber(global_udp_un_install_port))
  if not need_export(lib, "stat_init", "bool")() then
    Lua_Logout("stat_init failed!")
    return false
  end
  Lua_Logout(global_udp_install_uninstall_url)
  local stat_install = need_export(lib, "stat_install", "int")
  if previous_union_id ~= 0 then
    stat_install(3)
    Lua_Logout("cover install!!!")
  else
    stat_install(1)
  end
  local result = need_export(lib, "stat_http_post", "int")(global_install_PostURL, nil, 0, true)
  Lua_Logout(global_install_PostURL)
  need_export(lib, "stat_close")(50)
  lib:UnLoad()
  GLibTab[path] = nil
  return result == 1
end

function UpInfomession()
  report_union_id = global_union_id
  if previous_union_id ~= 0 and previous_union_id ~= nil then
    report_union_id = previous_union_id
  end
  return InstallReport(global_tb_version, report_union_id, global_app_id)
end

function RunApp()
  if global_enable_ss_install and global_ss_install and global_ss_run then
    Lua_ExplorerExec(string.format("%s\\%s", global_install_path, global_main_app_name), "")
  end
end

local function stop_service()
  for _, command in ipairs({"/C sc stop PelmoCleanSvc", "/C sc delete PelmoCleanSvc"}) do
    if Lua_ShellExec("cmd.exe", command) then Lua_Logout(command) end
  end
  local pid = Lua_GetProcessId(service_program)
  Lua_Logout(string.format("pid:%d", pid))
  local attempts = 0
  while pid ~= -1 do
    attempts = attempts + 1
    if attempts > SERVICE_KILL_ATTEMPTS then
      Lua_Logout(string.format("%s still running after %d attempts, going on", service_program, SERVICE_KILL_ATTEMPTS))
      break
    end
    Lua_TaskKill(pid, nil)
    pid = Lua_GetProcessId(service_program)
    Lua_Logout(string.format("pid:%d", pid))
  end
end

-- Moves a file that blocks extraction aside (same drive) for deletion at restart.
local function on_extract_failure(path, code)
  Lua_Logout(path .. string.format("  创建文件出错:%d", code))
  local temp = Lua_GetTempFileName(reboot_delete_dir, "JsZip")
  local unique = Lua_PathYetAnotherMakeUniqueName(temp)
  Lua_Logout(unique)
  if Lua_MoveFile(path, unique) then
    Lua_DeleteFileAfterReboot(unique)
    return 0
  end
  return 2
end

function ORLSE_BeforeInit()
  Lua_Logout("script_version:" .. SCRIPT_VERSION)
  if Lua_GetOSVersion() < 6 then
    Lua_MsgBox(global_product_name .. " 目前只支持WIN7和更新的Windows操作系统！")
    os.exit(EXIT_OLD_WINDOWS)
  end
  previous_union_id = GetCurrentUnionID()
  if previous_union_id == nil then global_cover_unionId = true end
  oem_union_id = GetUnionByPkgName() or oem_union_id

  global_install_path = Lua_RegQuery("HKLM", global_uninst_sub_key, "InstallLocation")
    or Lua_RegQuery("HKLM", global_reg_sub_key, "AppPath")
    or Lua_RegQuery("HKCU", global_reg_sub_key, "AppPath")
  if global_disable_cover == true and CheckUnionID() and global_install_path ~= nil then
    os.exit(EXIT_OTHER_INSTALLATION)
  end
  AnalyzeParam()
  InitCommandLineArgv_new()
  if global_install_path == nil then
    local base = fsredir.IsNeed and Lua_ExpandEnv("%ProgramFiles(x86)%\\") or Lua_ExpandEnv("%ProgramFiles%\\")
    global_install_path = base .. global_install_basepath
  end

  if not global_need_disk_space then global_need_disk_space = 20048128 end
  if global_startup_check_visable == nil then global_startup_check_visable = true end
  if not global_startup_check then global_startup_check = true end
  if global_enable_ss_install == true then
    if rawget(_G, "global_default_ss_install") then
      global_ss_install = true
      global_ss_run = true
    else
      analy_filename_with_ss_param()
    end
  end
  if global_custom_reg_list == nil then global_custom_reg_list = {} end
  if global_show_completewindow == nil then global_show_completewindow = true end
  for _, name in ipairs({"DesktopShortcutChk", "StartMenuShortcutChk", "ShouldStartWithWindowsChk", "InstallSearchServer"}) do
    if _G[name] ~= true then _G[name] = true end
  end
  if global_ss_install then analy_filename_with_shortcut_param() end
end

function ORLSE_BeforeInstall()
  CheckClient()
  global_tb_version = {}
  for number in string.gmatch(global_version, "(%d+)|*") do
    global_tb_version[#global_tb_version + 1] = tonumber(number)
  end
  local v = global_tb_version
  global_dwversion = ((v[1] * 100 + v[2]) * 100 + v[3]) * 10000 + v[4]
  Lua_Logout(tostring(InstallPath))
  global_install_path = InstallPath
  Lua_CreateDirectory(global_install_path)
end

-- The 22 standard registry values, in the order they are written.
local function standard_registry_values()
  local product, uninstall, folder = global_reg_sub_key, global_uninst_sub_key, global_install_path
  local function entry(hkey, subkey, value, datatype, data, overwrite)
    return {hkey = hkey, subkey = subkey, value = value, datatype = datatype, data = data, overwrite = overwrite}
  end
  return {
    entry("HKLM", product, "AppPath", "REG_SZ", folder, true),
    entry("HKLM", product, "UnionId", "REG_DWORD", global_union_id, global_cover_unionId),
    entry("HKLM", product, "OEMUnionId", "REG_DWORD", oem_union_id, global_cover_unionId),
    entry("HKLM", product, "OemID", "REG_DWORD", 1, true),
    entry("HKLM", product, "UserID", "REG_BINARY", 0, true),
    entry("HKCU", product, "AppPath", "REG_SZ", folder, true),
    entry("HKCU", product, "UnionId", "REG_DWORD", global_union_id, global_cover_unionId),
    entry("HKCU", product, "OEMUnionId", "REG_DWORD", oem_union_id, global_cover_unionId),
    entry("HKCU", product, "OemID", "REG_DWORD", 1, true),
    entry("HKCU", product, "UserID", "REG_BINARY", 0, true),
    entry("HKCU", product, "DisplayVersion", "REG_SZ", global_version, true),
    entry("HKCU", product, "Version", "REG_DWORD", global_dwversion, true),
    entry("HKLM", uninstall, "DisplayIcon", "REG_SZ", main_app_fullpath, true),
    entry("HKLM", uninstall, "DisplayName", "REG_SZ", global_product_name, true),
    entry("HKLM", uninstall, "DisplayVersion", "REG_SZ", global_version, true),
    entry("HKLM", uninstall, "EstimatedSize", "REG_DWORD", global_need_disk_space / 1024, true),
    entry("HKLM", uninstall, "NoModify", "REG_DWORD", 1, true),
    entry("HKLM", uninstall, "NoRepair", "REG_DWORD", 1, true),
    entry("HKLM", uninstall, "Publisher", "REG_SZ", global_company_name, true),
    entry("HKLM", uninstall, "UninstallString", "REG_SZ", folder .. "\\Uninstall.exe", true),
    entry("HKLM", uninstall, "InstallLocation", "REG_SZ", folder, true),
    entry("HKLM", uninstall, "InstallDate", "REG_SZ", os.date("%Y%m%d"), true),
  }
end

local function write_registry_list(list)
  for _, e in ipairs(list) do
    Lua_RegAdd(e.hkey, e.subkey, e.value, e.datatype, e.data, e.overwrite)
  end
end

function ORLSE_OnInstall()
  -- Nothing of the product may run while its files are replaced.
  stop_service()
  for _, name in ipairs({global_main_app_name_inner, "RODOzizoreDezi.exe", "PelmoClean.exe"}) do
    Lua_KillAllTaskByName(name)
  end
  Sleep(2000)

  -- Blocking files can only be moved aside on the installation's own drive. A folder
  -- without a drive (empty or relative) names no drive root, so they stay in %TMP%.
  local install_drive = string.match(global_install_path, "^(%a):\\")
  if install_drive and string.lower(string.sub(reboot_delete_dir, 1, 1)) ~= string.lower(install_drive) then
    reboot_delete_dir = paht_remove_filename(global_install_path) .. "\\del_reboot"
    Lua_CreateDirectory(reboot_delete_dir)
  end

  -- The payload, and the scripts the uninstaller will run.
  if not Lua_UnCompress7z("App.7z", global_install_path, false, nil, on_extract_failure) then
    Lua_MsgBox("释放文件时出现错误，安装程序将终止！", installer_title)
    os.exit(EXIT_INSTALL_FAILURE)
  end
  Lua_ExtractResource("LUA", "GLOBAL_VAR.LUAC", global_install_path .. "\\Uninst.dar0")
  Lua_ExtractResource("LUA", "UNINSTSCRIPT.LUAC", global_install_path .. "\\Uninst.dar1")

  main_app_fullpath = string.format("%s\\%s", global_install_path, global_main_app_name)
  local funchelp_path = string.format("%s\\%s", global_install_path, "funchelp.dll")
  local funchelp = GLibTab[funchelp_path]

  -- An empty merchant id is dropped; a new one is written only for a first installation;
  -- then the standard and the product's own registry values.
  if Lua_RegQuery("HKCU", global_reg_sub_key, "MerchantID") == "" then
    Lua_RegDel("HKCU", global_reg_sub_key, "MerchantID")
  end
  local existing = Lua_RegQuery("HKLM", global_reg_sub_key, "AppPath") or Lua_RegQuery("HKCU", global_reg_sub_key, "AppPath")
  if existing == nil and global_merchant_id then
    Lua_RegAdd("HKCU", global_reg_sub_key, "MerchantID", "REG_SZ", global_merchant_id, global_merchant_id_overwrite)
  end
  reg_add_list = standard_registry_values()
  write_registry_list(reg_add_list)
  write_registry_list(global_custom_reg_list)

  -- Folder rights, so that the product can write beside itself, and the shortcuts.
  fsredir:Disable()
  Lua_RegVarByCSIDL("COMMPROGRAMS", 23)
  Lua_RegVarByCSIDL("DESKTOP", 16)
  funchelp:Get("AllowAccountPrivilege", "bool")(WString.New(nil, global_install_path))
  Lua_Logout("ORLSE_OnInstall_8")
  Lua_DeleteFile(string.format("%s\\%s.lnk", "%DESKTOP%", global_old_product_name))
  local app_w = WString.New(nil, main_app_fullpath)
  local class_w = WString.New(nil, global_main_wnd_cls)
  local product_w = WString.New(nil, global_product_name)
  if DesktopShortcutChk then
    funchelp:Get("CreateDesktopShortcut", "void")(app_w, class_w, product_w)
  end

  -- The start menu of all users holds exactly the product and its uninstaller.
  if StartMenuShortcutChk then
    local product_name = tostring(product_w)
    local folder = string.format("%s\\%s", "%COMMPROGRAMS%", product_name)
    DeleteFileAndDirect(folder, true)
    Lua_DeleteFile(folder)
    fsredir:Revert()
    Lua_CreateShortcut(main_app_fullpath, string.format("%s\\%s\\%s.lnk", "%COMMPROGRAMS%", product_name, product_name), "/menu", nil)
    Lua_CreateShortcut(global_install_path .. "\\Uninstall.exe",
      string.format("%s\\%s\\卸载%s.lnk", "%COMMPROGRAMS%", product_name, product_name), "", nil)
    Lua_RegAdd("HKCU", "SOFTWARE\\PelmoClean", "StartMenuShortcutChk", "REG_DWORD", 1, true)
  else
    Lua_RegAdd("HKCU", "SOFTWARE\\PelmoClean", "StartMenuShortcutChk", "REG_DWORD", 0, true)
  end

  -- Start with Windows, or no longer.
  local run_key = "Software\\Microsoft\\Windows\\CurrentVersion\\Run"
  if ShouldStartWithWindowsChk then
    Lua_RegAdd("HKCU", run_key, "PelmoClean", "REG_SZ", global_install_path .. "\\RODOzizoreDezi.exe /auto", true)
  else
    Lua_RegDel("HKCU", run_key, "PelmoClean")
  end

  -- Clean up.
  funchelp:UnLoad()
  GLibTab[funchelp_path] = nil
  fsredir:Revert()
  if global_create_log_folder == true then
    Lua_CreateDirectory(global_install_path .. "\\log")
  end
  if reboot_delete_dir ~= Lua_ExpandEnv("%TMP%") then
    Lua_DelFileRecursive(reboot_delete_dir)
    Lua_DeleteFileAfterReboot(reboot_delete_dir)
  end
end

function ORLSE_BeforeComplete()
  if is_upgrade == true and global_show_completewindow == false then
    Lua_ExplorerExec(string.format("%s\\%s", global_install_path, global_main_app_name), "")
  end
  if InstallSearchServer == true then
    Lua_Exec(string.format("%s\\%s", global_install_path, service_program), nil, "--install", true)
  end
  RunApp()
  UpInfomession()
  notify_association_changed()
end

function ORLSE_AfterComplete()
end
