#pragma once
// The installer's side of the maker's statistics library "kqstat.dll": loads it from the
// installer's own folder, identifies the installer to it, reports actions on the module's
// one worker thread and closes it at exit. A missing library makes every step a no-op.
//
// Init, ReportAction and Uninit belong to the main thread: Init before the installer
// window exists, Uninit after its message loop has ended. Only "stat_mutilaction" is
// called on the worker.
#include <windows.h>

#include <memory>
#include <string>

#include "stat/CSingleT.h"
#include "stat/ThreadPoolImpl.h"
#include "utility/common/UniqueResource.h"

class QNStatModule : public CSingleT<QNStatModule>,
                     public std::enable_shared_from_this<QNStatModule>,
                     public ThreadPoolImpl {
public:
    ~QNStatModule() override;

    // applicationId: only its low byte reaches the library. registryKey: sub-key of
    // HKEY_CURRENT_USER with the channel id in its DWORD "UnionId" (4003 when missing or
    // below 100). dispatchHost: host name of the dispatch endpoint, without scheme.
    // dataFileName has no effect. The result is the library's "stat_init" answer; false
    // when the library or that export is missing. The worker runs afterwards in any case.
    bool Init(int applicationId, const std::wstring& registryKey, const std::wstring& dispatchHost,
              const std::wstring& dataFileName);
    // Queues one action report and returns at once.
    void ReportAction(int actionId, int flag);
    // Stops the worker (a running report finishes, queued ones are dropped), tells the
    // library the application goes offline, closes and unloads it.
    void Uninit();

private:
    friend class CSingleT<QNStatModule>;
    QNStatModule();

    enum Export {
        kStatInit,
        kStatProxy,
        kStatDispatchAddr,
        kStatOnlineAddr,
        kStatActionAddr,
        kStatInstallAddr,
        kStatLoginoutAddr,
        kStatUnionId,
        kStatAppId,
        kStatLevel,
        kStatVersion,
        kStatVersionEx,
        kStatOnline,
        kStatOffline,
        kStatAction,
        kStatMutilAction,
        kStatInstall,
        kStatClose,
        kStatAppInstall,
        kStatHttpPost,
        kExportCount
    };

    // The export's address as the function type the library gives it, or null.
    template <typename Fn>
    Fn Function(Export which) const {
        return reinterpret_cast<Fn>(functions_[which]);
    }
    void LookUpExports();
    void ClearExports();
    DWORD ChannelId() const;
    void ReportOnWorker(int actionId, int flag);

    FARPROC functions_[kExportCount];
    orl::UniqueModule library_;
    int applicationId_ = 0;
    std::wstring registryKey_;
    std::wstring dispatchHost_;
};
