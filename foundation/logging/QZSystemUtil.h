#pragma once
// Where the application's data lies, where persistent data may be written, and which kind of
// internet connection is up. Callers treat ConnectionType::None as offline. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace pitlune {

enum class ConnectionType : int32_t { None = 0, Mobile = 1, Wifi = 2 };

class ISystemUtil {
public:
    virtual ~ISystemUtil() = default;
    virtual std::string GetApplicationDataPath() = 0;
    virtual std::string GetPersistantDataPath() = 0;
    virtual ConnectionType GetInternetConnection() = 0;
};

// Asks the current engine: its streaming-assets folder holds the application's data.
class SystemUtil_Kiln : public ISystemUtil {
public:
    std::string GetApplicationDataPath() override;
    std::string GetPersistantDataPath() override;
    ConnectionType GetInternetConnection() override;
};

class SystemUtil_Dummy : public ISystemUtil {
public:
    std::string GetApplicationDataPath() override { return {}; }
    std::string GetPersistantDataPath() override { return {}; }
    ConnectionType GetInternetConnection() override { return ConnectionType::Wifi; }
};

class QZSystemUtil {
public:
    static std::string ApplicationDataPath() { return Get().GetApplicationDataPath(); }
    static std::string PersistantDataPath() { return Get().GetPersistantDataPath(); }
    static ConnectionType InternetConnectionType() { return Get().GetInternetConnection(); }

private:
    static ISystemUtil& Get();
    static inline std::unique_ptr<ISystemUtil> m_implementation;
};

}  // namespace pitlune
