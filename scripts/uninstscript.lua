-- Uninstall script, run by the product's uninstaller after the configuration chunk
-- (Uninst.dar0) in one script state. It removes what the install script put on the
-- system and reports the uninstallation and the user's reasons.

local SCRIPT_VERSION = "1.0.2.55"
local stat = nil             -- the statistics library and its exports, when available
local stat_copy = nil        -- path of the copied statistics library
local reboot_delete_dir = Lua_ExpandEnv("%TMP%")
local service_program = "cleanhost.exe"
local version_list = {}
-- A service program that cannot be ended must not hold the uninstallation forever.
local SERVICE_KILL_ATTEMPTS = 20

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

function CheckPathExist(path)
  local exists = GLibTab.Shlwapi:Get("PathFileExistsW", "int")
  if exists == nil then return 0 end
  return (exists(WString.New(nil, path)))
end

function paht_remove_filename(path)
  local folder = string.match(path, "^(%a:\\.+)\\[^\\]*$")
  if folder then return folder end
  return string.sub(path, 1, 3)
end

function DeleteFileAndDirect(path, withCallback)
  if path == nil then return end
  if withCallback then
    Lua_DelFileRecursive(path, function() end)
  else
    Lua_DelFileRecursive(path)
  end
end

function GetUnionID()
  global_union_id = tonumber(Lua_RegQuery("HKCU", global_reg_sub_key, "UnionId"))
  if global_union_id == nil then
    global_union_id = tonumber(Lua_RegQuery("HKLM", global_reg_sub_key, "UnionId"))
  end
  if global_union_id == nil then global_union_id = 1 end
  Lua_Logout("union_id=" .. tostring(global_union_id))
end

function CreateAuxtatModule()
  local lib = GLibTab[stat_copy]
  if lib == nil then return nil end
  local module = {lib = lib}
  local exports = {
    stat_init = "bool", stat_install = "int", stat_http_post = "int",
    stat_level = false, stat_unionid = false, stat_appid = false,
    stat_version_ex = false, stat_install_addr = false, stat_close = false,
  }
  for name, resultType in pairs(exports) do
    module[name] = lib:Get(name, resultType or nil)
  end
  return module
end

function InitAuxStat()
  if stat == nil then return false end
  if not stat.stat_init() then
    Lua_Logout("stat_init failed!")
    return false
  end
  stat.stat_level(2)
  stat.stat_unionid(tonumber(global_union_id))
  stat.stat_appid(global_app_id)
  stat.stat_install_addr(global_udp_install_uninstall_url, tonumber(global_udp_un_install_port))
  stat.stat_version_ex(version_list[1], version_list[2], version_list[3], version_list[4])
  Lua_Logout(global_udp_install_uninstall_url)
  return true
end

function UninstallReport()
  if stat == nil then return false end
  stat.stat_install(2)
  stat.stat_http_post(global_Uninstall_PostURL, nil, 0, true)
  Lua_Logout(global_Uninstall_PostURL)
  return true
end

function UninstallReason(text)
  if stat == nil then return false end
  stat.stat_install(2)
  stat.stat_http_post(global_Uninstall_ReasonURL, text, string.len(text), true)
  Lua_Logout("report reason" .. global_Uninstall_ReasonURL)
  return true
end

-- JSON string contents: quotes, backslashes and control characters escaped, so the
-- user's own text can never break the report apart.
local function json_text(text)
  return (string.gsub(text, '[%c"\\]', function(c)
    if c == '"' then return '\\"' elseif c == "\\" then return "\\\\" end
    return string.format("\\u%04x", string.byte(c))
  end))
end

function FeedBack()
  if tbContact == nil and ReasonID == nil then return end
  local function squeeze(text)
    text = string.gsub(text, "/r/n", "")
    return (string.gsub(text, "%s+", ""))
  end
  tbContact = squeeze(tbContact)
  tbSuggest = squeeze(tbSuggest)
  uninstreason = string.format("{\"come_from\":32772, \"content_ids\":\"%s\", \"uninstsuggest\":\"%s\",\"contact\":\"%s\"}",
    json_text(tostring(ReasonID)), json_text(tbSuggest), json_text(tbContact))
  UninstallReason(uninstreason)
end

function UninstallService()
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

-- Files that cannot be deleted are moved aside and removed at the next restart.
local function on_delete_failure(path, code)
  Lua_Logout(path .. string.format("  delete file failed:%d", code))
  local temp = Lua_GetTempFileName(reboot_delete_dir, "JsZip")
  local unique = Lua_PathYetAnotherMakeUniqueName(temp)
  Lua_Logout(unique)
  if Lua_MoveFile(path, unique) then
    Lua_DeleteFileAfterReboot(unique)
  end
end

function doUninstall()
  -- Stop the service and the product, so that their files can go.
  UninstallService()
  Sleep(1000)
  for _, name in ipairs({global_main_app_name_inner, "RODOzizoreDezi.exe", "PelmoClean.exe"}) do
    Lua_KillAllTaskByName(name)
  end

  -- Locked files can only be moved aside on the installation's own drive. A folder
  -- without a drive (empty or relative) names no drive root, so they stay in %TMP%.
  local install_drive = string.match(global_install_path, "^(%a):\\")
  if install_drive and string.lower(string.sub(reboot_delete_dir, 1, 1)) ~= string.lower(install_drive) then
    reboot_delete_dir = paht_remove_filename(global_install_path) .. "\\del_reboot"
    Lua_CreateDirectory(reboot_delete_dir)
  end

  -- Shortcuts, pins and the start-menu folder.
  fsredir:Disable()
  Lua_RegVarByCSIDL("DESKTOP", 16)
  local names = {global_old_product_name, global_product_name}
  for _, name in ipairs(names) do
    Lua_DeleteFile(string.format("%s\\%s.lnk", "%DESKTOP%", name))
  end
  for _, name in ipairs(names) do
    Lua_Exec(string.format("%s\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\%s.lnk", "%APPDATA%", name), "taskbarunpin")
  end
  for _, name in ipairs(names) do
    Lua_DeleteFile(string.format("%s\\Microsoft\\Internet Explorer\\Quick Launch\\%s.lnk", "%APPDATA%", name))
  end
  Lua_RegVarByCSIDL("COMMPROGRAMS", 23)
  for _, name in ipairs(names) do
    Lua_Exec(string.format("%s\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\StartMenu\\%s.lnk", "%APPDATA%", name), "startunpin")
  end
  Sleep(1000)
  for _, name in ipairs(names) do
    start_menu_app_dir = string.format("%s\\%s", "%COMMPROGRAMS%", name)
    DeleteFileAndDirect(start_menu_app_dir, true)
  end
  Lua_DeleteFile(start_menu_app_dir)
  fsredir:Revert()

  -- Registry keys.
  reg_del_list = {
    {"HKLM", global_reg_sub_key}, {"HKCU", global_reg_sub_key},
    {"HKLM", global_uninst_sub_key}, {"HKCU", global_reg_run_key},
  }
  for _, entry in ipairs(reg_del_list) do
    Lua_Logout(entry[1] .. "\\" .. entry[2])
    Lua_RegDel(entry[1], entry[2])
  end

  -- The installation folder and the product's data.
  Lua_DelFileRecursiveEx(global_install_path, on_delete_failure)
  if reboot_delete_dir ~= Lua_ExpandEnv("%TMP%") then
    Lua_DelFileRecursive(reboot_delete_dir)
    Lua_DeleteFileAfterReboot(reboot_delete_dir)
  end
  if ClearUserData == true then
    Lua_DelFileRecursive(string.format("%s\\%s", "%LOCALAPPDATA%", global_product_name_inner))
  end
  Lua_DelFileRecursive(string.format("%s\\%s", "%TEMP%", global_product_name_inner))
  return true
end

function doClean()
  if stat ~= nil then
    Sleep(6000)  -- time for pending reports
    stat.stat_close(50)
    stat.lib:UnLoad()
  end
  if _UninstallLib ~= nil then _UninstallLib.lib:UnLoad() end
  Lua_DeleteFile(_Uninstall_Path)
  Lua_DeleteFileAfterReboot(global_install_path)
end

function ORLSE_BeforeInit()
  Lua_Logout("script_version:" .. SCRIPT_VERSION)
  GetUnionID()
  for number in string.gmatch(global_version, "(%d+)|*") do
    version_list[#version_list + 1] = tonumber(number)
  end
  if global_install_path == nil or CheckPathExist(global_install_path) ~= 1 then
    global_install_path = Lua_RegQuery("HKLM", global_uninst_sub_key, "InstallLocation")
  end
  main_app_fullpath = string.format("%s\\%s", tostring(global_install_path), global_main_app_name_inner)
  uninstall_work_dir = paht_remove_filename(Lua_GetModuleFileName())

  -- The copies let the installation folder go while the library is loaded.
  local installed = string.format("%s\\%s", tostring(global_install_path), "kqstat.dll")
  if Lua_PathFileExists(installed) then
    stat_copy = string.format("%s\\%s", uninstall_work_dir, "kqstat.dll")
    Lua_CopyFile(installed, stat_copy)
    Lua_CopyFile(string.format("%s\\%s", global_install_path, "udp_kq.dll"), string.format("%s\\%s", uninstall_work_dir, "udp_kq.dll"))
    if Lua_PathFileExists(stat_copy) then
      stat = CreateAuxtatModule()
      InitAuxStat()
    end
  end
end

function ORLSE_OnUninstall()
  doUninstall()
  UninstallReport()
end

function ORLSE_FeedBack()
  Lua_Logout("-----ORLSE_FeedBack----")
  FeedBack()
end

function ORLSE_AfterUnintall()
  Lua_Logout("-----install----")
  doClean()
end
