/*
 * Writes the link's text log under one lock. Opening writes three header lines and resets the
 * entry count, WriteLog adds level and time and enforces the size cap, and every path ends in
 * WriteLineLocked, which writes one line and flushes it. Closing writes a closing line first.
 */
#include "link/ClientLogFile.h"

#include <chrono>

#include "context/NumberText.h"

namespace {

constexpr const char* kClosingLine = "Log File Closed - End of File\r\n";
constexpr const char* kVersion = "1.22";

// Fills the local calendar time and the milliseconds within the current second, both from one
// clock reading.
void LocalNow(std::tm& time, int& milliseconds) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    localtime_r(&seconds, &time);
    milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
}

}  // namespace

ClientLogFile::ClientLogFile() : mObjectName("ClientLogFile") {}

int ClientLogFile::OpenLogFile(const std::string& fileName) {
    std::lock_guard<std::mutex> guard(mLock);
    // Reopening closes the current file with its closing line first; if the new one then fails to
    // open, no file is open.
    if (mStream.is_open()) CloseLocked();

    mStream.open(fileName, std::ios::out | std::ios::trunc);
    if (!mStream.is_open()) {
        mStream.close();
        // clear() resets the failure flags so a later open starts clean.
        mStream.clear();
        return -1;
    }
    std::tm time{};
    int milliseconds = 0;
    LocalNow(time, milliseconds);
    WriteLineLocked("Talvex Log File Opened - File Name:  " + fileName);
    WriteLineLocked(FormatOpenedLine(time, milliseconds));
    WriteLineLocked(FormatC("Talvex Version %s\r\n", kVersion));
    mFileName = fileName;
    // Header lines bypass the cap; each opening starts the count at 0 and lifts a limit that was
    // reached.
    mEntryBytes = 0;
    mLimitReached = false;
    return 0;
}

int ClientLogFile::CloseLogFile() {
    std::lock_guard<std::mutex> guard(mLock);
    if (!mStream.is_open()) return -1;
    return CloseLocked();
}

// Caller holds mLock; the closing line goes out before the stream closes.
int ClientLogFile::CloseLocked() {
    WriteLineLocked(kClosingLine);
    mStream.close();
    mStream.clear();
    mFileName.clear();
    return 0;
}

void ClientLogFile::SetSizeLimit(std::int64_t bytes) {
    std::lock_guard<std::mutex> guard(mLock);
    // Applies to later entries; a limit already reached stays reached until the next opening.
    mSizeLimit = bytes;
}

int ClientLogFile::WriteLog(int level, const std::string& message) {
    std::lock_guard<std::mutex> guard(mLock);
    if (!mStream.is_open() || mLimitReached) return -1;
    // A cap rather than a rate limit: it bounds the file whatever the pattern of the
    // entries (a flood of faulty records gives each entry a different number), needs
    // no clock, and keeps the start of the session, where the cause usually shows.
    std::string entry = std::string(LevelPrefix(level)) + GetTimeString() + " - " + message;
    // Each entry counts its length plus the line feed. Example: limit 100 and 90 counted, a
    // 12-character entry gives 103, over the limit, so the warning goes out instead and later
    // entries answer -1.
    if (mEntryBytes + static_cast<std::int64_t>(entry.size()) + 1 > mSizeLimit) {
        mLimitReached = true;
        entry = std::string(LevelPrefix(Warning)) + GetTimeString() +
                FormatC(" - ClientLogFile::WriteLog() - The log has reached its size limit, later entries are "
                        "dropped.  limit: %lld bytes", static_cast<long long>(mSizeLimit));
        // The warning itself is not counted.
        WriteLineLocked(entry);
        return -1;
    }
    mEntryBytes += static_cast<std::int64_t>(entry.size()) + 1;
    return WriteLineLocked(entry);
}

int ClientLogFile::WriteLine(const std::string& text) {
    std::lock_guard<std::mutex> guard(mLock);
    return WriteLineLocked(text);
}

int ClientLogFile::WriteLineLocked(const std::string& text) {
    if (!mStream.is_open()) return -1;
    mStream << text << '\n';
    // Flushed per line, so every written line has left the stream's buffer when the call returns.
    mStream.flush();
    return 0;
}

std::string ClientLogFile::GetTimeString() {
    std::tm time{};
    int milliseconds = 0;
    LocalNow(time, milliseconds);
    return FormatTimeString(time, milliseconds);
}

std::string ClientLogFile::FormatTimeString(const std::tm& time, int milliseconds) {
    // Zero-padded: 9:05:07 and 45 ms give " 09:05:07.045".
    return FormatC(" %02d:%02d:%02d.%03d", time.tm_hour, time.tm_min, time.tm_sec, milliseconds);
}

std::string ClientLogFile::FormatOpenedLine(const std::tm& time, int milliseconds) {
    // tm_mon counts from 0 and tm_year from 1900, hence the corrections; the fields are not
    // padded.
    return FormatC("Time Opened: (m/d/y)  %d/%d/%d at time %d:%d:%d.%d", time.tm_mon + 1,
                   time.tm_mday, time.tm_year + 1900, time.tm_hour, time.tm_min, time.tm_sec,
                   milliseconds);
}

const char* ClientLogFile::LevelPrefix(int level) {
    switch (level) {
    case Fatal: return "-* FATAL *- ";
    case Error: return "-* ERROR *- ";
    case Warning: return "-* WARNING *- ";
    case Notice: return "-* NOTICE *- ";
    case Data: return "-* DATA *- ";
    default: return "-* UNKNOWN *- ";
    }
}
