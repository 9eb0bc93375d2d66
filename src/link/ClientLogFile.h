#pragma once
// ClientLogFile: the text log of the acquisition link ("NetLog.txt"). The control
// connection owns it; its six stream receivers write into the same object from their
// own threads. Every entry is one line: a level prefix, the local time to the
// millisecond, " - " and the message. Any thread: opening, closing and every write
// take the log's lock, so a receiver still writing while the log closes cannot tear
// a line or write into a closed stream. The entries of one opening are capped in
// size: a peer that floods the receivers with faulty records cannot fill the disk.

#include <cstdint>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>

class ClientLogFile {
public:
    enum Level { Fatal = 0, Error = 1, Warning = 2, Notice = 3, Data = 4 };

    static constexpr std::int64_t DefaultSizeLimit = 64 * 1024 * 1024;

    ClientLogFile();
    virtual ~ClientLogFile() = default;

    // Once the entries of an opening have reached `bytes`, one warning says so and
    // later entries are dropped until the log is opened again; the opening and closing
    // lines are always written.
    void SetSizeLimit(std::int64_t bytes);

    // 0 when opened (created or emptied) and the three opening lines written, else -1.
    // A file already open is closed first with its closing line.
    int OpenLogFile(const std::string& fileName);
    // Writes the closing line and closes; -1 when no file was open.
    int CloseLogFile();
    // One entry: prefix, time, " - ", message. 0, or -1 when no file is open or the
    // size limit has been reached.
    int WriteLog(int level, const std::string& message);
    // The text, a line feed, flushed. 0, or -1 when no file is open.
    int WriteLine(const std::string& text);

    // " hh:mm:ss.mmm" of the local time now.
    static std::string GetTimeString();
    // " hh:mm:ss.mmm" of the given local time.
    static std::string FormatTimeString(const std::tm& time, int milliseconds);
    // "-* NOTICE *- " and the other prefixes; "-* UNKNOWN *- " outside 0..4.
    static const char* LevelPrefix(int level);
    // "Time Opened: (m/d/y)  3/3/2026 at time 9:5:7.45" for the given local time.
    static std::string FormatOpenedLine(const std::tm& time, int milliseconds);

    std::string mObjectName;

private:
    int WriteLineLocked(const std::string& text);
    int CloseLocked();

    std::string mFileName;
    std::ofstream mStream;
    std::mutex mLock;
    std::int64_t mSizeLimit = DefaultSizeLimit;
    std::int64_t mEntryBytes = 0;   // written by WriteLog since the file was opened
    bool mLimitReached = false;
};
