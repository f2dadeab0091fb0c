-- Uninstall script, run by the product's uninstaller after the configuration chunk.
-- The removal steps join these hooks with the installation steps they undo; for now
-- each stage records that it ran.
function ORLSE_BeforeInit()
  Lua_Logout("uninstall ORLSE_BeforeInit")
end

function ORLSE_OnUninstall()
  Lua_Logout("uninstall ORLSE_OnUninstall")
end

function ORLSE_FeedBack()
  Lua_Logout("uninstall ORLSE_FeedBack")
end

function ORLSE_AfterUnintall()
  Lua_Logout("uninstall ORLSE_AfterUnintall")
end
