-- Installer configuration: every product name, registry location, switch default and
-- statistics endpoint lives here, assigned once when the installer starts.
global_install_basepath = "PelmoClean"
global_http_Agent = "VANTREX2020"
global_union_id = 13000
global_union_id_x64 = 13000
global_app_id = 201
global_version = "1.0.12.48"
global_product_name = "TovliC盘清理"
global_shortcut_name = "TovliC盘清理"
global_product_name_inner = "PelmoClean"
global_company_name = "Pelmo Software Co., Ltd."
global_legalcopyright = "Copyright (C) 2026 Pelmo Software Co., Ltd. All rights reserved."
global_main_app_name = "RODOzizoreDezi.exe"
global_main_app_name_inner = "RODOzizoreDezi.exe"
global_old_product_name = "RODOzizoreDezi"
global_licence_url = "https://www.pelmoclean.example/licence.html"
global_need_disk_space = 111142715
global_main_wnd_cls = "PelmoCleanWnd"
global_uninst_sub_key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PelmoClean"
global_reg_sub_key = "SOFTWARE\\PelmoClean"
global_reg_run_key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\PelmoClean"
global_startup_check_visable = true
global_disable_cover = false
global_cover_unionId = false
global_show_completewindow = true
global_uninstall_useui = true
global_uninstall_no_start_prompt = true
global_create_log_folder = false
global_udp_un_install_port = 8100
global_udp_install_uninstall_url = "stat.pelmoclean.example"
global_install_PostURL = "http://stat.pelmoclean.example/api/InstallStat"
global_Uninstall_PostURL = "http://stat.pelmoclean.example/api/UnInstallStat"
global_Uninstall_Suggesstion_url = "https://www.pelmoclean.example/feed?ruleShow=true"
global_AwardLnk_url = "https://www.pelmoclean.example/feed?ruleShow=true"
global_Uninstall_ReasonURL = "http://feedback.pelmoclean.example/api/v1/feedback/add"
global_kf_QQ = 800012345
global_kf_QQQ = ""
global_startuseexplorer_level = true
global_analyze_unionid_from_commandline = true
global_disable_analyze_params_from_file_name = false
global_enable_ss_install = true
