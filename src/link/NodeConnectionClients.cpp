/*
 * Implements the six concrete receivers. Each constructor fixes the record size and stream label
 * that NodeConnectionClient uses to size mRecvBuffer. Each Set…Callback override stores only the
 * callback of its own type, and each SetStreamObjects keeps only the entity types that receiver
 * serves. ExecuteCallback runs on the receive thread for each record: it reads the entity number
 * from the record, turns it into a registered name and calls the callback. An unknown number is
 * logged and that record is dropped.
 */
#include "link/NodeConnectionClients.h"

#include <cstdint>
#include <cstring>

#include "context/NumberText.h"
#include "link/ClientLogFile.h"

namespace {

// Copies sizeof(T) bytes with memcpy, so an unaligned field is read without aliasing issues, in
// host byte order. A record too short for the field yields a zero T instead of a read past the
// end: for example, offset 8 with an int32 needs at least 12 bytes.
template <typename T>
T ReadField(const std::vector<char>& record, std::size_t offset) {
    T value{};
    if (record.size() >= offset + sizeof(T)) std::memcpy(&value, record.data() + offset, sizeof(T));
    return value;
}

}  // namespace

SpikeStreamClient::SpikeStreamClient(int recordSize, std::string streamType, std::string className)
    : NodeConnectionClient(recordSize, std::move(streamType)), mClassName(std::move(className)) {}

void SpikeStreamClient::SetStreamObjects(const std::list<std::string>& names, const std::list<std::string>& types) {
    // Every spike receiver keeps the names of all three spike types, in the order they come in
    // `names`. StreamObjectName therefore resolves the record's number against that mixed list.
    ReplaceStreamObjects(names, types, {AcqEntType::SingleElectrode, AcqEntType::Stereotrode, AcqEntType::Tetrode});
}

void SpikeStreamClient::ExecuteCallback() {
    // With no usable callback, the record is dropped before the lookup, so no error is logged for
    // it either.
    if (!HasCallback()) return;
    // scNumber is a signed 32-bit field at byte 8; it is widened as-is to long long for the
    // lookup.
    const auto number = ReadField<std::int32_t>(mRecvBuffer, 8);
    std::string name;
    // The class name in the entry tells the three spike receivers apart in the shared log.
    if (!StreamObjectName(number, name)) {
        Log(ClientLogFile::Error,
            FormatC("%s::ExecuteCallback() - Error, we have encountered an invalid spike channel number from our "
                    "talvex buffer.  scNumber: %i", mClassName.c_str(), number));
        return;
    }
    CallBack(name);
}

// The 112, 176 and 304 byte record sizes all cover the 12 bytes that ExecuteCallback reads.
NodeConnectionClientSE::NodeConnectionClientSE() : SpikeStreamClient(112, "SingleElectrode", "NodeConnectionClientSE") {}
void NodeConnectionClientSE::SetSECallback(NodeRecordCallback callback, std::uint32_t userData) {
    StoreCallback(std::move(callback), userData);
}

NodeConnectionClientST::NodeConnectionClientST() : SpikeStreamClient(176, "Stereotrode", "NodeConnectionClientST") {}
void NodeConnectionClientST::SetSTCallback(NodeRecordCallback callback, std::uint32_t userData) {
    StoreCallback(std::move(callback), userData);
}

NodeConnectionClientTT::NodeConnectionClientTT() : SpikeStreamClient(304, "Tetrode", "NodeConnectionClientTT") {}
void NodeConnectionClientTT::SetTTCallback(NodeRecordCallback callback, std::uint32_t userData) {
    StoreCallback(std::move(callback), userData);
}

// Reads the same field at byte 8 as the spike receivers, but only accepts CSC entities.
NodeConnectionClientCSC::NodeConnectionClientCSC() : NodeConnectionClient(1044, "CSC") {}
void NodeConnectionClientCSC::SetCSCCallback(NodeRecordCallback callback, std::uint32_t userData) {
    StoreCallback(std::move(callback), userData);
}
void NodeConnectionClientCSC::SetStreamObjects(const std::list<std::string>& names,
                                               const std::list<std::string>& types) {
    ReplaceStreamObjects(names, types, {AcqEntType::Csc});
}
void NodeConnectionClientCSC::ExecuteCallback() {
    if (!HasCallback()) return;
    const auto number = ReadField<std::int32_t>(mRecvBuffer, 8);
    std::string name;
    if (!StreamObjectName(number, name)) {
        Log(ClientLogFile::Error,
            FormatC("NodeConnectionClientCSC::ExecuteCallback() - Error, we have encountered an invalid channel "
                    "number from our talvex buffer.  chanNumber: %i", number));
        return;
    }
    CallBack(name);
}

NodeConnectionClientVT::NodeConnectionClientVT() : NodeConnectionClient(1828, "Video") {}
void NodeConnectionClientVT::SetVTCallback(NodeRecordCallback callback, std::uint32_t userData) {
    StoreCallback(std::move(callback), userData);
}
void NodeConnectionClientVT::SetStreamObjects(const std::list<std::string>& names,
                                              const std::list<std::string>& types) {
    ReplaceStreamObjects(names, types, {AcqEntType::VideoTracker});
}
void NodeConnectionClientVT::ExecuteCallback() {
    if (!HasCallback()) return;
    // The video tracker id is an unsigned 16-bit field at byte 2, so it is never negative, unlike
    // the 32-bit numbers.
    const auto id = ReadField<std::uint16_t>(mRecvBuffer, 2);
    std::string name;
    if (!StreamObjectName(id, name)) {
        Log(ClientLogFile::Error,
            FormatC("NodeConnectionClientVT::ExecuteCallback() - Error, we have encountered an invalid video tracker "
                    "ID from our talvex buffer.  id: %i", static_cast<int>(id)));
        return;
    }
    CallBack(name);
}

NodeConnectionClientEV::NodeConnectionClientEV() : NodeConnectionClient(184, "Event") {}
void NodeConnectionClientEV::SetEVCallback(NodeRecordCallback callback, std::uint32_t userData) {
    StoreCallback(std::move(callback), userData);
}
void NodeConnectionClientEV::SetStreamObjects(const std::list<std::string>& names,
                                              const std::list<std::string>& types) {
    ReplaceStreamObjects(names, types, {AcqEntType::Event});
}
void NodeConnectionClientEV::ExecuteCallback() {
    if (!HasCallback()) return;
    // No field is read: every record goes to the first registered event name. The callback still
    // runs, with an empty name, when none is registered.
    CallBack(FirstStreamObjectName());
}
