// The packet layer: header validity, the channel helper's framing both ways on a framework channel, and the streams
// it refuses without reading what they announce (a header longer than allowed, a length that is negative or past
// the 65,536-byte buffer), a stream cut short, and the channel closed on an error or on missed heartbeats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ApplicationTypes.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "frame/GameEntry.h"
#include "framework/EventComponent.h"
#include "framework/Network/ByteReader.h"
#include "framework/Network/NetworkChannel.h"
#include "framework/Network/NetworkEvents.h"
#include "framework/ReferencePool.h"
#include "online/Network/HeartBeatPackets.h"
#include "online/Network/NetworkChannelHelper.h"
#include "online/Network/PacketHandlers.h"
#include "online/Network/PacketHeaders.h"

namespace {

using framework::ByteReader;
using framework::DeserializeError;
using framework::NetworkChannel;
using framework::ReferencePool;
using VeloraGame::NetworkChannelHelper;
using VeloraGame::SCPacketHeader;

// The least significant byte goes first, so 65 becomes 41 00 00 00 in hex. The shift binds tighter
// than the mask, which then keeps one byte per round.
std::string Fixed32(std::uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i) & 0xFF));
    return out;
}
// Seven bits go into each byte, low group first, with the top bit set while more follow: 300
// becomes AC 02. The do-while gives 0 its single byte 00, where a plain while would write nothing.
std::string Varint(std::uint64_t v) {
    std::string out;
    do {
        unsigned char b = v & 0x7F;
        v >>= 7;
        if (v) b |= 0x80;
        out.push_back(char(b));
    } while (v);
    return out;
}
// A PacketHeader message: id (field 1) and packet_length (field 2), both int32 varints (negative ones take ten bytes).
std::string HeaderMessage(int id, int length) {
    // A zero id or length is left out, so HeaderMessage(0, 0) is an empty message and
    // HeaderMessage(2, 0) is just 08 02. Widening to 64 bits with the sign, before the unsigned
    // cast, is what makes -1 ten bytes long.
    std::string m;
    if (id) m += "\x08" + Varint(std::uint64_t(std::int64_t(id)));
    if (length) m += "\x10" + Varint(std::uint64_t(std::int64_t(length)));
    return m;
}
// A whole packet on the wire: the header's length and message, the packet's length and message.
std::string Frame(int id, const std::string& body, int announced = -1) {
    // A negative announced puts the body's real size into the header; the length in front of the
    // body is the real size either way. Frame(2, "") is ten bytes, 02 00 00 00 08 02 00 00 00 00.
    // A two-byte body makes fourteen: the body, and two more for the length field in the header.
    const std::string header = HeaderMessage(id, announced < 0 ? int(body.size()) : announced);
    return Fixed32(std::uint32_t(header.size())) + header + Fixed32(std::uint32_t(body.size())) + body;
}

// An engine with the root's game entry and event component, which the channel and its helper fire through.
class PacketWorld {
public:
    // Options() is evaluated before the engine member is built, so the application types are
    // registered by the time the engine exists. The events pointer must be set before the
    // subscriptions and before the channel, which both use it.
    PacketWorld() : engine(Options()) {
        engine::SceneObject* root = engine.CreateObject("Corvane");
        root->AddComponent<VeloraGame::GameEntry>();
        root->AddComponent<framework::EventComponent>();
        engine.Frame(0.1);
        events = VeloraGame::GameEntry::Event();
        for (int id : {framework::NetworkErrorEventArgs::EventId, framework::NetworkClosedEventArgs::EventId,
                       framework::NetworkMissHeartBeatEventArgs::EventId, framework::NetworkConnectedEventArgs::EventId})
            events->Subscribe(id, framework::EventHandler::Bind(this, &PacketWorld::Record));
        channel = std::make_unique<NetworkChannel>("test", helper, events);
    }
    // Tests call this before they look at seen, or at a close that follows from an event. Two
    // frames leave room for an event whose handler raises another, as when an error leads the
    // helper to close its channel.
    void Run(int frames = 2) {
        for (int i = 0; i < frames; ++i) engine.Frame(0.1);
    }
    static engine::EngineOptions Options() {
        VeloraGame::RegisterApplicationTypes();
        engine::EngineOptions options;
        options.assetsDir = VELORA_SOURCE_DIR "/assets";
        return options;
    }
    // An entry is the event's name, a space, then its fields as JSON. Tests rely on this form:
    // they cut the name at the first space and search the entry for an error code.
    void Record(void*, const framework::GameEventArgs& e) { seen.push_back(std::string(e.Name()) + " " + e.Fields().dump()); }

    // Members are destroyed in reverse order of declaration, so the channel goes before the helper
    // it was given and before the engine. Keep that order when adding members.
    engine::Engine engine;
    framework::EventComponent* events = nullptr;
    NetworkChannelHelper helper;
    std::unique_ptr<NetworkChannel> channel;
    std::vector<std::string> seen;
};

// The pool is reached through static calls, so its counts span the process and not one
// PacketWorld. A header that one test fails to give back would upset the zero checks of the tests
// after it.
std::size_t HeadersInUse() { return ReferencePool::Info<SCPacketHeader>().usingCount; }
std::size_t PacketsInUse() { return ReferencePool::Info<VeloraGame::SCHeartBeat>().usingCount; }

TEST(PacketHeaders, ValidWithADirectionAnIdOfOneOrMoreAndALengthOfZeroOrMore) {
    // A header with neither direction must stay invalid even with id 1 and length 0, which shows
    // that IsValid looks at the type as well as the numbers.
    struct Undefined final : VeloraGame::PacketHeaderBase {
        VeloraGame::PacketType GetPacketType() const override { return VeloraGame::PacketType::Undefined; }
    };
    struct Case {
        int id, length;
        bool valid;
    };
    // The rows sit on the edges: id 1 passes and 0 fails, length 0 passes and -1 fails, each with
    // the other value in range.
    for (const Case& c : {Case{1, 0, true}, Case{2, 65536, true}, Case{0, 0, false}, Case{-1, 4, false}, Case{1, -1, false}}) {
        VeloraGame::SCPacketHeader sc;
        VeloraGame::CSPacketHeader cs;
        Undefined undefined;
        for (VeloraGame::PacketHeaderBase* h : std::initializer_list<VeloraGame::PacketHeaderBase*>{&sc, &cs, &undefined}) {
            h->SetId(c.id);
            h->SetPacketLength(c.length);
        }
        EXPECT_EQ(sc.IsValid(), c.valid) << c.id << "," << c.length;
        EXPECT_EQ(cs.IsValid(), c.valid) << c.id << "," << c.length;
        EXPECT_FALSE(undefined.IsValid());
    }
    VeloraGame::SCPacketHeader header;
    header.SetId(3);
    header.SetPacketLength(9);
    // Clear zeroes the id and the length but leaves the direction, so a header that is used again
    // needs only new numbers.
    header.Clear();
    EXPECT_EQ(header.Id(), 0);
    EXPECT_EQ(header.PacketLength(), 0);
    EXPECT_EQ(header.GetPacketType(), VeloraGame::PacketType::ServerToClient);
    EXPECT_EQ(VeloraGame::CSPacketHeader().GetPacketType(), VeloraGame::PacketType::ClientToServer);
}

TEST(PacketChannel, TheHelperSetsUpItsChannelAndWritesTheHeartbeat) {
    PacketWorld world;
    // The four bytes are the length prefix alone. The header message behind it varies in size: two
    // bytes in Frame(2, ""), four once a two-byte body is announced.
    EXPECT_EQ(world.helper.PacketHeaderLength(), 4);
    // The fatal check guards the begin() dereference on the next line. The types are present
    // before Connect, so building the channel is enough to set up the helper.
    ASSERT_EQ(world.helper.ServerPacketTypes().size(), 1u);
    EXPECT_EQ(world.helper.ServerPacketTypes().begin()->first, 2);
    // The server's heartbeat has its handler already: a second is refused.
    EXPECT_FALSE(world.channel->RegisterHandler(std::make_unique<VeloraGame::SCHeartBeatHandler>()));
    world.channel->Connect();
    EXPECT_EQ(world.channel->ReceiveBufferSize(), 65536);
    EXPECT_EQ(world.channel->SendBufferSize(), 65536);
    EXPECT_TRUE(world.helper.SendHeartBeat());
    // Header {id 1} (the length 0 is not written), then the empty CSHeartBeat.
    EXPECT_EQ(world.channel->TakeSent(), std::string("\x02\x00\x00\x00\x08\x01\x00\x00\x00\x00", 10));
    EXPECT_EQ(world.channel->SentPacketCount(), 1);
    EXPECT_EQ(ReferencePool::Info<VeloraGame::CSHeartBeat>().usingCount, 0u) << "back in the pool once sent";
}

TEST(PacketChannel, WholePacketsAreHandledHoweverTheBytesArrive) {
    PacketWorld world;
    world.channel->Connect();
    // One Receive call carries 24 bytes, ten and fourteen, and must yield both packets; stopping
    // after the first would leave the count at 1.
    const std::string two = Frame(2, "") + Frame(2, "\x08\x05");
    world.channel->Receive(two);
    EXPECT_EQ(world.channel->HandledPacketCount(), 2);
    // One byte at a time: nothing is read before it is all there.
    for (char c : Frame(2, "")) {
        // The check runs before each byte is added, so the count must still be 2 when nine of the
        // ten bytes are in. Only the last zero of the body's length completes the packet.
        EXPECT_EQ(world.channel->HandledPacketCount(), 2);
        world.channel->Receive(std::string(1, c));
    }
    EXPECT_EQ(world.channel->HandledPacketCount(), 3);
    EXPECT_EQ(world.channel->PendingBytes(), 0u);
    EXPECT_EQ(HeadersInUse(), 0u);
    EXPECT_EQ(PacketsInUse(), 0u);
    world.Run();
    EXPECT_TRUE(world.channel->Connected());
}

TEST(PacketChannel, UnknownFieldsTravelInTheExtension) {
    VeloraGame::SCHeartBeat packet;
    // 08 05 is field 1 with the varint 5, and 12 01 78 is field 2 with the one-byte string x. Both
    // are kept as raw bytes and written back unchanged.
    EXPECT_TRUE(packet.ReadMessage(std::string("\x08\x05\x12\x01x", 5)));
    ASSERT_NE(packet.Extension(), nullptr);
    std::string out;
    EXPECT_TRUE(packet.WriteMessage(out));
    EXPECT_EQ(out, std::string("\x08\x05\x12\x01x", 5));
    // Clear has to drop the extension, or a packet reused from the pool would send the previous
    // one's fields.
    packet.Clear();
    EXPECT_EQ(packet.Extension(), nullptr);
    // FF has its continuation bit set and nothing after it, so not even a field tag can be read.
    EXPECT_FALSE(packet.ReadMessage("\xFF")) << "not a message";
}

TEST(PacketChannel, RefusedStreamsCloseTheChannelWithoutReadingWhatTheyAnnounce) {
    // With its tag byte and the three-byte varint FC FF 03, this text makes a body of 1 + 3 +
    // 65532 = 65536 bytes, the largest that is accepted.
    const std::string longest(65532, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // the error event's code; empty: accepted
    };
    // The rows with 65 and 0xFFFFFFFF send only the four length bytes. The error must come from
    // those alone, since a reader waiting for the message would raise none. Ids 0 and 9 get
    // through the header stage and fail at the packet, hence the other error code.
    const Case cases[] = {
        {"a length past the buffer", Fixed32(4) + HeaderMessage(2, 65537), "DeserializePacketHeaderError"},
        {"a negative length", Fixed32(12) + HeaderMessage(2, -1), "DeserializePacketHeaderError"},
        {"a header message of 65 bytes", Fixed32(65), "DeserializePacketHeaderError"},
        {"a header length of 4 GiB", Fixed32(0xFFFFFFFFu), "DeserializePacketHeaderError"},
        {"a header that is no message", Fixed32(3) + "\xFF\xFF\xFF", "DeserializePacketHeaderError"},
        {"id 0", Frame(0, ""), "DeserializePacketError"},
        {"an id without a type", Frame(9, ""), "DeserializePacketError"},
        {"a packet length unlike its header's", Fixed32(2) + HeaderMessage(2, 2) + Fixed32(1) + "\x08\x05", "DeserializePacketError"},
        {"a packet that is no message", Frame(2, "\xFF\xFF"), "DeserializePacketError"},
        {"exactly the buffer", Frame(2, "\x0A" + Varint(65532) + longest), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PacketWorld world;
        world.channel->Connect();
        world.channel->Receive(c.bytes);
        world.Run();
        EXPECT_EQ(HeadersInUse(), 0u);
        EXPECT_EQ(PacketsInUse(), 0u);
        if (!*c.error) {
            EXPECT_EQ(world.channel->HandledPacketCount(), 1);
            EXPECT_TRUE(world.channel->Connected());
            continue;
        }
        EXPECT_EQ(world.channel->HandledPacketCount(), 0);
        // Guards the indexing below. Entry 0 is the connected event, entry 1 the error and entry 2
        // the close it leads to.
        ASSERT_GE(world.seen.size(), 3u);
        EXPECT_NE(world.seen[1].find(c.error), std::string::npos) << world.seen[1];
        EXPECT_EQ(world.seen[2].rfind("NetworkClosedEventArgs", 0), 0u) << "the helper closes its channel";
        EXPECT_FALSE(world.channel->Connected());
        EXPECT_EQ(world.channel->PendingBytes(), 0u);
    }
}

TEST(PacketChannel, AStreamCutShortIsReadNoFurther) {
    PacketWorld world;
    NetworkChannelHelper& helper = world.helper;
    const std::string whole = Frame(2, "\x08\x05");
    // The helper on its own: every cut of the header is incomplete.
    for (std::size_t cut = 0; cut < 6; ++cut) {
        ByteReader reader(std::string_view(whole).substr(0, cut));
        DeserializeError error;
        EXPECT_EQ(helper.DeserializePacketHeader(reader, error), nullptr) << cut;
        EXPECT_TRUE(error.incomplete) << cut;
    }
    // A packet part cut short yields nothing, and the header goes back to the pool.
    ByteReader headerReader(whole);
    DeserializeError error;
    framework::IPacketHeader* header = helper.DeserializePacketHeader(headerReader, error);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->PacketLength(), 2);
    // Five bytes after the header hold the packet's length and only the first of its two body
    // bytes. DeserializePacket gives the header back to the pool even when it fails, so the caller
    // must not use or release it afterwards.
    ByteReader packetReader(std::string_view(whole).substr(headerReader.Position(), 5));
    EXPECT_EQ(helper.DeserializePacket(header, packetReader, error), nullptr);
    EXPECT_TRUE(error.incomplete);
    EXPECT_EQ(HeadersInUse(), 0u);
    // On the channel the rest waits, and goes when the channel closes.
    world.channel->Connect();
    world.channel->Receive(whole.substr(0, whole.size() - 1));
    EXPECT_EQ(world.channel->HandledPacketCount(), 0);
    EXPECT_GT(world.channel->PendingBytes(), 0u);
    world.channel->Close();
    EXPECT_EQ(world.channel->PendingBytes(), 0u);
    EXPECT_EQ(HeadersInUse(), 0u);
    // The withheld last byte arrives after Close and must not complete the packet that was
    // dropped.
    world.channel->Receive(whole.substr(whole.size() - 1));
    EXPECT_EQ(world.channel->HandledPacketCount(), 0);
}

TEST(PacketChannel, TheSecondMissedHeartbeatInARowClosesTheChannel) {
    PacketWorld world;
    // Each Update(1.f) below covers exactly one interval, so a single call triggers one heartbeat
    // and one check for an answer.
    world.channel->heartBeatInterval = 1.f;
    world.channel->Connect();
    world.channel->Update(1.f);  // a heartbeat goes out
    world.channel->Receive(Frame(2, ""));
    world.channel->Update(1.f);  // answered: no miss
    world.channel->Update(1.f);  // miss 1
    world.Run();
    EXPECT_TRUE(world.channel->Connected());
    EXPECT_EQ(world.channel->MissHeartBeatCount(), 1);
    world.channel->Update(1.f);  // miss 2
    world.Run();
    EXPECT_FALSE(world.channel->Connected());
    // The four Update calls wrote ten bytes each. The fourth heartbeat is among them, although the
    // same call counted the second miss, and the close shows up after the following Run.
    EXPECT_EQ(world.channel->TakeSent().size(), 4u * 10u) << "one heartbeat per interval";
    std::vector<std::string> names;
    for (const std::string& s : world.seen) names.push_back(s.substr(0, s.find(' ')));
    EXPECT_EQ(names, (std::vector<std::string>{"NetworkConnectedEventArgs", "NetworkMissHeartBeatEventArgs",
                                               "NetworkMissHeartBeatEventArgs", "NetworkClosedEventArgs"}));
}

TEST(PacketChannel, APacketLargerThanTheWriteBufferIsNotSent) {
    PacketWorld world;
    world.channel->Connect();
    // The extension is 1 + 2 + 8200 = 8203 bytes, far below the 65,536-byte send buffer, so the
    // limit met here is that of the write buffer. Extension(true) is dereferenced at once and so
    // must supply a string on a fresh packet.
    auto* packet = ReferencePool::Acquire<VeloraGame::CSHeartBeat>();
    *packet->Extension(true) = "\x0A" + Varint(8200) + std::string(8200, 'y');
    // Send takes the packet over even when it returns false: the pool count checked at the end is
    // zero without a release here.
    EXPECT_FALSE(world.channel->Send(packet));
    EXPECT_TRUE(world.channel->TakeSent().empty());
    world.Run();
    EXPECT_FALSE(world.channel->Connected()) << "a packet that cannot be written is an error of the channel";
    EXPECT_EQ(ReferencePool::Info<VeloraGame::CSHeartBeat>().usingCount, 0u);
}

}  // namespace
