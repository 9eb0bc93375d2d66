#pragma once
// StandInAcquisitionServer: a stand-in for the acquisition program, for tests and for
// trying the workstation by hand. It listens on 127.0.0.1 with a port service and a
// message port (0 lets the system pick free ones), answers the workstation's requests
// with framed replies, pushes records to the workstation's stream receivers on
// "-CreateStream", records every request it gets, and misbehaves on demand (a scripted
// Fault for a request word). One thread accepts, one thread serves each connection;
// all public operations may be called from any thread.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class StandInAcquisitionServer {
public:
    enum class Fault {
        None,
        CloseInsteadOfAnswer,   // close the connection instead of replying
        NeverAnswer,            // read the request and stay silent
        VersionZero,            // reply header with version 0
        VersionTwo,             // reply header with version 2
        BadValidationCode,      // reply header with one bit of the validation code flipped
        SizeZero,               // reply header announcing 0 bytes
        SizeHuge,               // reply header announcing 0x7FFFFFFF bytes, then a few
        SizeLarge,              // reply header announcing 256 MiB, then nothing
        SplitHeader,            // reply header sent in three pieces with pauses between
        NoNul,                  // reply text without its terminating NUL
        ShortRingBuffer,        // ring buffer with half the records announced
        Trickle,                // whole reply sent one byte every 200 ms
        StopReading,            // reply, then read nothing more from the connection
    };

    struct Options {
        int servicePort = 0;
        int messagePort = 0;
        std::string applicationName = "Vistrel";
        std::string version = "5.7.0";
        int streamRecords = 2;          // records pushed on each data stream
        bool holdStreamsOpen = false;   // keep data connections open after pushing
        bool pushStreams = true;        // connect to the receivers on "-CreateStream"
    };

    struct Entity {
        std::string name;
        std::string type;                     // an AcqEntType, e.g. "TTScAcqEnt"
        int recordSize = 304;
        std::vector<std::uint8_t> records;    // the ring buffer
    };

    explicit StandInAcquisitionServer(Options options);
    StandInAcquisitionServer() : StandInAcquisitionServer(Options{}) {}
    ~StandInAcquisitionServer();
    StandInAcquisitionServer(const StandInAcquisitionServer&) = delete;
    StandInAcquisitionServer& operator=(const StandInAcquisitionServer&) = delete;

    // Binds and listens on both ports and starts serving; false when a port is taken.
    bool Start();
    // Wakes and joins every thread and closes every socket; safe to call twice.
    void Stop();

    int ServicePort() const { return mServicePort; }
    int MessagePort() const { return mMessagePort; }

    void AddEntity(Entity entity);
    // The reply of the port service to "-GetNextAvailablePortNumber"; by default
    // "0 <message port>".
    void SetPortServiceReply(std::string reply);
    // Misbehave on requests of the message port whose first word is `word`: on its
    // n-th occurrence (counted from 1), or on every one with occurrence 0.
    void SetFault(const std::string& word, Fault fault, int occurrence = 0);
    // Reply `text` instead of the usual answer, on the same terms.
    void SetReply(const std::string& word, std::string text, int occurrence = 0);
    // Forget faults and replies set so far (occurrence counts start again).
    void ClearScript();

    // Every request text received, in order, on both ports.
    std::vector<std::string> Requests() const;
    // The whole frame (header and payload) of every request, in order.
    std::vector<std::vector<std::uint8_t>> RequestFrames() const;
    int ServiceConnections() const;
    int MessageConnections() const;
    // The ports handed out for data streams, in order.
    std::vector<int> StreamPorts() const;
    // Records pushed over data connections so far.
    int StreamRecordsSent() const;

private:
    struct Script {
        std::string word;
        int occurrence;
        Fault fault;
        bool hasText;
        std::string text;
    };
    struct Answer {
        Fault fault = Fault::None;
        std::vector<std::uint8_t> payload;
    };

    void AcceptLoop();
    void Serve(int socket, bool service);
    Answer Respond(const std::string& request, bool service);
    std::string StandardReply(const std::string& request, const std::vector<std::string>& tokens, bool service);
    void PushStream(const std::vector<std::string>& tokens);
    bool SendReply(int socket, const Answer& answer);
    bool ReadFrame(int socket, std::vector<std::uint8_t>& frame);
    bool ReadExactly(int socket, std::uint8_t* data, std::size_t count);
    bool SendAll(int socket, const std::uint8_t* data, std::size_t count);
    // Pauses for `ms` (-1: for ever) or until stopped; false when stopped.
    bool Pause(int ms);

    Options mOptions;
    int mServiceListener = -1;
    int mMessageListener = -1;
    int mServicePort = 0;
    int mMessagePort = 0;
    int mWake = -1;
    std::thread mAcceptThread;

    mutable std::mutex mLock;   // everything below
    std::vector<std::thread> mHandlers;
    std::vector<int> mOpenSockets;   // connections and held data connections, closed at Stop
    std::vector<Entity> mEntities;
    std::string mPortServiceReply;
    std::vector<Script> mScripts;
    std::map<std::string, int> mOccurrences;
    std::vector<std::string> mRequests;
    std::vector<std::vector<std::uint8_t>> mFrames;
    std::vector<int> mStreamPorts;
    int mServiceConnections = 0;
    int mMessageConnections = 0;
    int mStreamRecordsSent = 0;
};

// A TCP port on which nothing listens for as long as the object lives: it is bound
// (so no one else gets it) but not listening, so connections to it are refused.
class ReservedPort {
public:
    ReservedPort();
    ~ReservedPort();
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;
    int Port() const { return mPort; }

private:
    int mSocket = -1;
    int mPort = 0;
};

// The record size of an AcqEntType, 0 for an unknown name.
int StandInRecordSize(const std::string& acqEntType);
