/*
 * Declares the concrete receivers built on NodeConnectionClient. SpikeStreamClient holds the
 * lookup shared by the three spike types. Each final class adds a constructor with its fixed
 * record size, the one Set…Callback override that stores its own callback, and a destructor that
 * stops the receive thread. SetStreamObjects filters entity types by comparing them with the
 * AcqEntType strings.
 */
#pragma once
// The six stream receivers, one per AcqEntType, each knowing its record size, its
// label and which field of a record names the entity. Owned by the control connection;
// threading as NodeConnectionClient.

#include <string>

#include "link/NodeConnectionClient.h"

// The acquisition program's names of its entity types, compared exactly.
namespace AcqEntType {
inline constexpr const char* SingleElectrode = "SEScAcqEnt";
inline constexpr const char* Stereotrode = "STScAcqEnt";
inline constexpr const char* Tetrode = "TTScAcqEnt";
inline constexpr const char* Csc = "CscAcqEnt";
inline constexpr const char* Event = "EventAcqEnt";
inline constexpr const char* VideoTracker = "VTAcqEnt";
}  // namespace AcqEntType

// Single-electrode, stereotrode and tetrode spikes share the entity field (scNumber).
class SpikeStreamClient : public NodeConnectionClient {
public:
    void SetStreamObjects(const std::list<std::string>& names, const std::list<std::string>& types) override;
    void ExecuteCallback() override;

protected:
    // Protected, so only the three spike classes construct it.
    SpikeStreamClient(int recordSize, std::string streamType, std::string className);

private:
    // Only used to prefix the log entry for an invalid channel number.
    const std::string mClassName;
};

class NodeConnectionClientSE final : public SpikeStreamClient {
public:
    NodeConnectionClientSE();
    // Stopping the thread here, while this object is still the most derived, keeps the receive
    // thread from calling ExecuteCallback on a partly destroyed object. By the time the base
    // destructor runs, that call would reach the pure virtual.
    ~NodeConnectionClientSE() override { CloseServerStream(); }
    void SetSECallback(NodeRecordCallback callback, std::uint32_t userData) override;
};

class NodeConnectionClientST final : public SpikeStreamClient {
public:
    NodeConnectionClientST();
    ~NodeConnectionClientST() override { CloseServerStream(); }
    void SetSTCallback(NodeRecordCallback callback, std::uint32_t userData) override;
};

class NodeConnectionClientTT final : public SpikeStreamClient {
public:
    NodeConnectionClientTT();
    ~NodeConnectionClientTT() override { CloseServerStream(); }
    void SetTTCallback(NodeRecordCallback callback, std::uint32_t userData) override;
};

class NodeConnectionClientCSC final : public NodeConnectionClient {
public:
    NodeConnectionClientCSC();
    ~NodeConnectionClientCSC() override { CloseServerStream(); }
    void SetCSCCallback(NodeRecordCallback callback, std::uint32_t userData) override;
    void SetStreamObjects(const std::list<std::string>& names, const std::list<std::string>& types) override;
    void ExecuteCallback() override;
};

class NodeConnectionClientVT final : public NodeConnectionClient {
public:
    NodeConnectionClientVT();
    ~NodeConnectionClientVT() override { CloseServerStream(); }
    void SetVTCallback(NodeRecordCallback callback, std::uint32_t userData) override;
    void SetStreamObjects(const std::list<std::string>& names, const std::list<std::string>& types) override;
    void ExecuteCallback() override;
};

class NodeConnectionClientEV final : public NodeConnectionClient {
public:
    NodeConnectionClientEV();
    // The same early stop as the other receivers; every final class needs it, because the base
    // class does not stop the thread itself.
    ~NodeConnectionClientEV() override { CloseServerStream(); }
    void SetEVCallback(NodeRecordCallback callback, std::uint32_t userData) override;
    void SetStreamObjects(const std::list<std::string>& names, const std::list<std::string>& types) override;
    void ExecuteCallback() override;
};
