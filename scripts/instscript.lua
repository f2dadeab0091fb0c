-- Install script. The installation steps (folder and channel decisions, payload,
-- registry, shortcuts, service, statistics) join these hooks as the host functions
-- they need become available; for now each stage records that it ran.
is_upgrade = false
global_ss_install = false
global_ss_run = false

function ORLSE_BeforeInit()
  if global_install_path == nil then
    global_install_path = (os.getenv("ProgramFiles(x86)") or os.getenv("ProgramFiles") or "C:\\Program Files")
      .. "\\" .. global_install_basepath
  end
  Lua_Logout("ORLSE_BeforeInit: install path " .. global_install_path)
end

function ORLSE_BeforeInstall()
  global_install_path = InstallPath or global_install_path
  Lua_Logout("ORLSE_BeforeInstall: install path " .. global_install_path)
end

function ORLSE_OnInstall()
  Lua_Logout("ORLSE_OnInstall")
end

function ORLSE_BeforeComplete()
  Lua_Logout("ORLSE_BeforeComplete")
end

function ORLSE_AfterComplete()
  Lua_Logout("ORLSE_AfterComplete")
end
