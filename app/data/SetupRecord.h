#pragma once

#include <QCoroTask>
#include <QString>

/// @brief Whether the user has finished the onboarding, kept in setup.json in
/// the support directory. It is the only file read before the first frame.
class SetupRecord {
public:
    /// @param directory the support directory holding setup.json
    explicit SetupRecord(QString directory);

    /// True only when setup.json says so; missing or unreadable means not complete.
    [[nodiscard]] QCoro::Task<bool> isComplete() const;
    /// Records completion; false when the file could not be written.
    [[nodiscard]] QCoro::Task<bool> markComplete() const;

    static constexpr const char* kFileName = "setup.json";

private:
    QString m_file;
};
