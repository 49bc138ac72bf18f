/*
 * Each change first records the variable's present state, and the destructor plays the records
 * back when the guard leaves its scope.
 */
#pragma once
// Sets environment variables for one test and puts the earlier values back after it.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace corvane::test {

class EnvGuard {
public:
    EnvGuard() = default;
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard()
    {
        // Newest first: if a variable was set twice, the first record, which holds the value from
        // before the test, is written last and wins.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }

    void set(const char* name, const QString& value)
    {
        remember(name);
        qputenv(name, value.toLocal8Bit());
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    // An empty optional means the variable was unset, which differs from set but empty.
    void remember(const char* name)
    {
        std::optional<QByteArray> old;
        if (qEnvironmentVariableIsSet(name))
            old = qgetenv(name);
        saved_.append({QByteArray(name), old});
    }
    QList<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

}  // namespace corvane::test
