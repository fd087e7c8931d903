// The state codec: declared fields, quantization, sections, deltas against an acknowledged
// baseline, and what a reader does with a batch that does not read cleanly.
#include "NetHarness.h"
#include "platform/net/client/StateSync.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

using namespace Zerk::Net;
using namespace Zerk::Net::Testing;
using Zerk::LogCapture;

namespace {

const NameTable kSurfaces{"Concrete", "Metal", "Wood"};

// Holds one field of each kind that stateFields declares, from a bounded integer to a table name
// and a plain float, so one round trip exercises the seven kinds together.
struct Pose {
    int32_t tick = 0;
    Vec3 position;
    Quat rotation;
    float speed = 0;
    bool grounded = false;
    std::string surface;
    float force = 0;
};

// The order of the calls is the order of the codes. badCases leans on it: code 0 is tick and the
// last code is force, so a field added at either end changes what those cases break.
template <class V, class S>
void stateFields(V& v, S& s) {
    // The range has 2^20 + 1 values, one too many for 20 bits. A 21-bit code can therefore hold
    // numbers above the range, which the out of range case needs.
    v.integer("tick", s.tick, 0, 1 << 20);
    v.vec3("position", s.position, -1000.0, 1000.0, 0.01);
    v.rotation("rotation", s.rotation);
    v.number("speed", s.speed, 0.0, 20.0, 0.05);
    v.flag("grounded", s.grounded);
    v.name("surface", s.surface, kSurfaces);
    v.real("force", s.force);
}

// Built on the first call and shared from then on, so writers, readers and the hand-made sections
// agree on section id 7 and on the field widths.
const FieldTable& poseTable() {
    static const FieldTable table = declareFields<Pose>(7, "Pose");
    return table;
}

Quat yaw(float radians) {
    return {0, std::sin(radians / 2), 0, std::cos(radians / 2)};
}

// Depends on nothing but the tick, so a received pose can be checked against the pose of the tick
// it carries. Tick 10 gives position {3.7, 1.5, -2.1}, a yaw of 0.5, speed 3, grounded, Metal and
// force 0.125.
Pose poseAt(int32_t tick) {
    Pose p;
    p.tick = tick;
    const auto t = static_cast<float>(tick % 2000);
    p.position = {0.37f * t, 1.5f, -0.21f * t};
    p.rotation = yaw(0.05f * static_cast<float>(tick));
    p.speed = std::fmod(0.3f * static_cast<float>(tick), 20.0f);
    p.grounded = tick % 7 != 0;
    p.surface = tick % 50 < 25 ? "Metal" : "Wood";
    p.force = 0.125f * static_cast<float>(tick % 3);
    return p;
}

// Rotation angle between two unit quaternions.
float angleBetween(const Quat& a, const Quat& b) {
    // q and -q describe the same rotation, so the sign of the dot product is dropped.
    const float dot = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // Rounding can lift the dot product just above 1, where acos would return NaN.
    return 2.0f * std::acos(std::min(1.0f, dot));
}

// The allowed error follows the declared steps, 0.01 for position and 0.05 for speed, while tick,
// flag, name and force must match exactly. The rotation declares no step and is held to a
// thousandth of a radian.
void expectWithinOneStep(const Pose& got, const Pose& sent) {
    EXPECT_EQ(got.tick, sent.tick);
    for (auto [g, s] :
         {std::pair{got.position.x, sent.position.x}, std::pair{got.position.y, sent.position.y},
          std::pair{got.position.z, sent.position.z}})
        EXPECT_LE(std::abs(g - s), 0.01f) << "position to the centimetre";
    EXPECT_LE(angleBetween(got.rotation, sent.rotation), 1e-3f);
    EXPECT_LE(std::abs(got.speed - sent.speed), 0.05f);
    EXPECT_EQ(got.grounded, sent.grounded);
    EXPECT_EQ(got.surface, sent.surface);
    EXPECT_EQ(got.force, sent.force);
}

// Packs a state with the positional values first and the Pose section after them; readers take
// them back in that order. The list is a copy, so its elements can be moved into the stream.
ViewState stateOf(const Pose& p, ValueList values = {}) {
    Stream s = Stream::writer();
    for (Value& v : values)
        s.send(std::move(v));
    s.writeState(poseTable(), p);
    std::string error;
    return s.sections(Limits{}, &error);
}

// A reader that knows every view, each with the pose section.
struct EveryView final : ViewResolver, SectionTables {
    const SectionTables* resolve(int32_t) const override { return this; }
    const FieldTable* stateFields(uint8_t id) const override {
        return id == poseTable().id() ? &poseTable() : nullptr;
    }
};

const EveryView& knowsEveryView() {
    static const EveryView every;
    return every;
}

// Encodes now against base and decodes with the same base, as two ends that agree on the baseline
// would. A null base asks for full entries. When given, bytes receives the encoded size in whole
// bytes.
DecodedBatch roundTrip(const Snapshot& now, const Snapshot* base, size_t* bytes = nullptr) {
    Bytes body;
    BitWriter w(body);
    encodeEntries(w, now, base);
    if (bytes)
        *bytes = body.size();
    BitReader r(body);
    return decodeEntries(r, base, knowsEveryView(), Limits{});
}

} // namespace

TEST(StateCodec, BitsOfEveryWidthAndBytesAtEveryOffsetReadBack) {
    std::mt19937 random(7);
    // The widths 1 to 32 add up to 528 bits, exactly 66 bytes, so the raw bytes written after them
    // start at bit offset lead. Eight leads cover the eight offsets within a byte.
    for (int lead = 0; lead < 8; ++lead) {
        Bytes body;
        BitWriter w(body);
        w.bits(0x5Au, lead);
        std::vector<std::pair<uint32_t, int>> written;
        for (int width = 1; width <= 32; ++width) {
            // Keeps the top width bits, so the value fits what is written. Starting at width 1
            // keeps the shift at 31 or less; a shift by 32 would be undefined.
            const uint32_t v = static_cast<uint32_t>(random()) >> (32 - width);
            w.bits(v, width);
            written.emplace_back(v, width);
        }
        const Bytes raw{0x00, 0xFF, 0x81, 0x7E, 0x33};
        w.bytes(raw);
        w.gamma(1000);
        BitReader r(body, w.bitCount());
        EXPECT_EQ(r.bits(lead), 0x5Au & ((1u << lead) - 1));
        for (const auto& [v, width] : written)
            EXPECT_EQ(r.bits(width), v) << "width " << width << " after " << lead;
        Bytes back(raw.size());
        r.bytes(back);
        EXPECT_EQ(back, raw) << "bytes after " << lead;
        EXPECT_EQ(r.gamma(), 1000u);
        EXPECT_TRUE(r.atEnd());
        EXPECT_FALSE(r.failed());
        Bytes past(1);
        r.bytes(past);
        EXPECT_TRUE(r.failed()) << "a read past the end fails";
        EXPECT_EQ(past[0], 0);
    }
}

TEST(StateCodec, DeclaredFieldsComeBackWithinOneStepBesideThePositionalValues) {
    // Tick 0 is the lower bound and the one pose off the ground, 999 is the one on Wood, and 4321
    // has a position that wrapped to that of 321.
    for (int32_t tick : {0, 1, 13, 999, 4321}) {
        Pose sent = poseAt(tick);
        DecodedBatch got =
            roundTrip({{1000, stateOf(sent, {Value(int32_t{42}), Value("x")})}}, nullptr);
        ASSERT_TRUE(got.error.empty()) << got.error;
        Stream in = Stream::reader(got.states.at(1000));
        EXPECT_EQ(in.receive<int32_t>(), 42);
        EXPECT_EQ(in.receive<std::string>(), "x");
        std::optional<Pose> pose = in.readState<Pose>(poseTable());
        ASSERT_TRUE(pose);
        expectWithinOneStep(*pose, sent);
    }
    // The owner's value outside the declared range arrives clamped to it.
    Pose far = poseAt(3);
    far.speed = 500;
    DecodedBatch got = roundTrip({{1000, stateOf(far)}}, nullptr);
    EXPECT_EQ(Stream::reader(got.states.at(1000)).readState<Pose>(poseTable())->speed, 20.0f);
}

TEST(StateCodec, ADeltaCarriesOnlyWhatChangedAndRebuildsTheWholeState) {
    Snapshot base{{1000, stateOf(poseAt(10))}, {1001, stateOf(poseAt(20), {Value(int32_t{5})})}};
    size_t fullBytes = 0;
    ASSERT_TRUE(roundTrip(base, nullptr, &fullBytes).error.empty());

    Snapshot now = base;
    now[1000] = stateOf(poseAt(11));
    size_t deltaBytes = 0;
    DecodedBatch got = roundTrip(now, &base, &deltaBytes);
    ASSERT_TRUE(got.error.empty()) << got.error;
    EXPECT_EQ(got.order, (std::vector<int32_t>{1000})) << "an unchanged view has no entry";
    expectWithinOneStep(*Stream::reader(got.states.at(1000)).readState<Pose>(poseTable()),
                        poseAt(11));
    EXPECT_LT(deltaBytes * 3, fullBytes) << "a tick's change costs a fraction of the full state";

    // Against the baseline this view differs in its positional value alone, so the pose read below
    // has to be rebuilt from the baseline.
    now[1001] = stateOf(poseAt(20), {Value(int32_t{6})});
    got = roundTrip(now, &base);
    ASSERT_TRUE(got.error.empty()) << got.error;
    Stream in = Stream::reader(got.states.at(1001));
    EXPECT_EQ(in.receive<int32_t>(), 6);
    expectWithinOneStep(*in.readState<Pose>(poseTable()), poseAt(20));

    // A reader that never held the baseline decodes nothing of a delta entry and says so.
    BitReader none(Bytes{});
    Bytes body;
    BitWriter w(body);
    encodeEntries(w, now, &base);
    BitReader r(body);
    // A missing baseline is reported apart from an error, so a caller can tell an entry it cannot
    // rebuild from a malformed batch.
    got = decodeEntries(r, nullptr, knowsEveryView(), Limits{});
    EXPECT_TRUE(got.error.empty());
    EXPECT_TRUE(got.baselineMissing);
    EXPECT_TRUE(got.states.empty());
}

namespace {

// One entry of view 1000 whose single Pose section is written by hand.
Bytes handMadeEntry(const std::function<void(BitWriter&)>& content, int lengthSlack) {
    Bytes section;
    BitWriter c(section);
    content(c);
    Bytes body;
    BitWriter w(body);
    w.gamma(2);    // entries + 1
    w.gamma(1000); // view id step
    w.bit(true);   // full
    w.gamma(2);    // sections + 1
    w.gamma(poseTable().id());
    // Added as signed numbers so that a negative slack subtracts, then sent one higher like the
    // counts above: 100 bits with a slack of -4 are sent as 97.
    w.gamma(static_cast<uint32_t>(static_cast<int>(c.bitCount()) + lengthSlack) + 1);
    w.append(section, c.bitCount());
    return body;
}

// Takes the widths from the table, so codes must hold one entry per field in declaration order.
// Values are not checked here, which lets a bad code through to the decoder.
void writeCodes(BitWriter& w, const Codes& codes) {
    const auto& fields = poseTable().fields();
    for (size_t i = 0; i < fields.size(); ++i)
        w.bits(codes[i], fields[i].width);
}

struct BadCase {
    const char* what;
    Bytes body;
    const char* says;
};

std::vector<BadCase> badCases() {
    const Codes good = writeFields(poseTable(), poseAt(5));
    Codes nan = good;
    nan.back() = floatBits(std::nanf(""));
    Codes outOfRange = good;
    // 2097151 still fits a 21-bit code, so it reaches the decoder intact and fails the range check
    // instead of being cut down to a valid tick.
    outOfRange[0] = (1u << 21) - 1; // tick is declared up to 2^20
    // Its length header matches what is there, but the fields need ten bits more.
    Bytes truncated = handMadeEntry(
        [&](BitWriter& w) {
            Bytes all;
            BitWriter full(all);
            writeCodes(full, good);
            // handMadeEntry measures what is left after the cut, so the header agrees with the
            // content and it is the fields that run short.
            w.append(all, full.bitCount() - 10);
        },
        0);
    return {
        {"truncated section", truncated, "truncated"},
        {"section longer than its fields",
         handMadeEntry(
             [&](BitWriter& w) {
                 writeCodes(w, good);
                 w.bits(0, 5);
             },
             0),
         "longer"},
        {"section shorter than it says",
         handMadeEntry([&](BitWriter& w) { writeCodes(w, good); }, -4), "truncated"},
        {"NaN", handMadeEntry([&](BitWriter& w) { writeCodes(w, nan); }, 0), "force is not finite"},
        {"out of range", handMadeEntry([&](BitWriter& w) { writeCodes(w, outOfRange); }, 0),
         "tick is out of range"},
    };
}

} // namespace

TEST(StateCodec, ABrokenSectionFailsTheWholeBatchNamingWhatWasWrong) {
    const Codes good = writeFields(poseTable(), poseAt(5));
    Bytes fine = handMadeEntry([&](BitWriter& w) { writeCodes(w, good); }, 0);
    BitReader ok(fine);
    ASSERT_TRUE(decodeEntries(ok, nullptr, knowsEveryView(), Limits{}).error.empty());
    std::vector<BadCase> cases = badCases();
    Bytes cut = fine;
    // Three bytes are 24 bits and padding takes at most seven of them, so real content is lost
    // while the length header still promises it.
    cut.resize(cut.size() - 3);
    cases.push_back({"batch cut short", cut, "truncated"});
    for (const BadCase& c : cases) {
        BitReader r(c.body);
        DecodedBatch got = decodeEntries(r, nullptr, knowsEveryView(), Limits{});
        EXPECT_NE(got.error.find(c.says), std::string::npos) << c.what << ": " << got.error;
    }
}

namespace {

// A view whose state is one Pose section: the owner writes poseAt(tick), every reader records.
struct PoseView : ViewHandler {
    int32_t tick = 0;
    std::vector<Pose> seen;
    void onSerialize(Stream& s, const MessageInfo&) override {
        if (s.isWriting())
            return s.writeState(poseTable(), poseAt(tick));
        if (std::optional<Pose> p = s.readState<Pose>(poseTable()))
            seen.push_back(*p);
    }
    const FieldTable* stateFields(uint8_t id) const override {
        return id == poseTable().id() ? &poseTable() : nullptr;
    }
};

struct Binder : ClientListener {
    Client& client;
    // Owns the handlers, of which the client is handed raw pointers. Entries are not erased when a
    // view goes, so the recorded poses can still be read afterwards.
    std::map<int32_t, std::unique_ptr<PoseView>> views;
    explicit Binder(Client& c) : client(c) { c.addCallbackTarget(this); }
    ~Binder() override { client.removeCallbackTarget(this); }
    void onInstantiate(const ViewInfo& v, const MessageInfo&) override {
        auto& view = views[v.id];
        view = std::make_unique<PoseView>();
        client.bindView(v.id, view.get());
    }
};

// Sends hand-made batches as a player of the room would.
struct RawPlayer {
    std::unique_ptr<MemoryClientLink> link;
    explicit RawPlayer(Harness& h) : link(h.net.connect()) {}
    template <class... Fields>
    void send(ClientOp op, Channel channel, const Fields&... fields) {
        Bytes out;
        {
            MessageWriter w(out, static_cast<uint8_t>(op));
            (w.field(Value(fields)), ...);
        }
        link->send(channel, out);
    }
    void drain() {
        LinkEvent e;
        while (link->poll(e)) {
        }
    }
};

// A batch header (sequence, no baseline, no acknowledgements) before `entries`.
Bytes batch(uint32_t seq, const Bytes& entries, size_t entryBits) {
    Bytes body;
    BitWriter w(body);
    w.gamma(seq);
    w.gamma(1);
    w.gamma(1);
    // Entries need not end on a byte boundary, so their bit count is passed along; the byte size
    // would append padding as content.
    w.append(entries, entryBits);
    return body;
}

} // namespace

TEST(State, AReaderDropsABrokenBatchWholeWithOneLogLine) {
    Harness h;
    Client& b = h.add("b");
    h.room();
    Binder bind(b);
    RawPlayer raw(h);
    raw.send(ClientOp::Hello, Channel::Reliable, std::string("1"), std::string("eu"),
             std::string("raw"), std::string());
    raw.send(ClientOp::JoinRoom, Channel::Reliable, std::string("r"), std::string(), Table{});
    h.settle();
    // The second member's first granted block of view ids.
    const int32_t first = kFirstAllocatedViewId + 64;
    for (int32_t id : {first, first + 1})
        raw.send(ClientOp::Instantiate, Channel::Reliable, id, std::string("Player"), Vec3{},
                 Quat{}, uint8_t{0}, ValueList{}, false);
    h.settle();
    raw.drain();
    ASSERT_EQ(bind.views.size(), 2u);

    // A clean entry of the first view, then the second view's entry (clean or broken).
    auto send = [&](uint32_t seq, const Bytes& second) {
        Snapshot good{{first, stateOf(poseAt(static_cast<int32_t>(seq)))}};
        Bytes entries;
        BitWriter w(entries);
        encodeEntries(w, good, nullptr);
        // Two entries: rewrite the count and append the second view's entry after the first.
        Bytes both;
        BitWriter all(both);
        all.gamma(3);
        BitReader firstEntry(entries, w.bitCount());
        firstEntry.gamma();
        const size_t rest = firstEntry.remaining();
        Bytes tail;
        BitWriter t(tail);
        // What follows the count need not begin on a byte boundary, so the bits are moved one at a
        // time into a buffer that append can take from its start.
        for (size_t i = 0; i < rest; ++i)
            t.bit(firstEntry.bit());
        all.append(tail, rest);
        BitReader secondEntry(second);
        secondEntry.gamma();
        secondEntry.gamma(); // its view step from 0: re-made as a step of 1 below
        all.gamma(1);
        while (!secondEntry.atEnd())
            all.bit(secondEntry.bit());
        raw.send(ClientOp::States, Channel::Unreliable, batch(seq, both, all.bitCount()));
        h.settle();
        raw.drain();
    };
    const Codes good = writeFields(poseTable(), poseAt(5));
    send(1, handMadeEntry([&](BitWriter& w) { writeCodes(w, good); }, 0));
    ASSERT_EQ(bind.views[first]->seen.size(), 1u) << "a clean batch is applied";
    ASSERT_EQ(bind.views[first + 1]->seen.size(), 1u);

    // Goes up with each batch, so a broken one is not turned away merely as old or repeated; its
    // content has to be the cause.
    uint32_t seq = 2;
    for (const BadCase& c : badCases()) {
        LogCapture log(*h.members[0].log);
        send(seq++, c.body);
        EXPECT_EQ(bind.views[first]->seen.size(), 1u) << c.what << ": nothing of it is applied";
        EXPECT_EQ(bind.views[first + 1]->seen.size(), 1u) << c.what;
        EXPECT_EQ(log.count("dropped the states of player 2"), 1) << c.what;
        EXPECT_TRUE(log.contains(c.says)) << c.what;
    }
}

TEST(State, EveryCopyHoldsItsOwnersStateUnderLossReorderAMasterSwitchAndALateJoin) {
    Harness h;
    for (const char* name : {"a", "b", "c"})
        h.add(name);
    h.room();
    std::vector<std::unique_ptr<Binder>> binders;
    for (size_t i = 0; i < 3; ++i) {
        h.c(i).setSerializationRate(200);
        binders.push_back(std::make_unique<Binder>(h.c(i)));
    }
    const int32_t bots = h.c(0).netInstantiateRoomObject("Bots", {}, {}, 0, {});
    const int32_t own = h.c(1).netInstantiate("Player", {}, {}, 0, {});
    h.settle();
    for (size_t i = 1; i < 3; ++i) {
        ASSERT_TRUE(binders[i]->views.count(bots));
        ASSERT_TRUE(binders[i]->views.count(own) || i == 1);
    }
    const LinkConditions bad{20, 20, 0.2, 0.05, 0.3};
    h.net.setToClient(bad);
    h.net.setToServer(bad);
    int32_t tick = 1;
    // Stores the tick in the bound views whoever owns them, so the next master already holds the
    // current tick when it starts to write the room object.
    auto run = [&](int frames) {
        for (int f = 0; f < frames; ++f, ++tick) {
            for (auto& b : binders)
                for (auto& [id, v] : b->views)
                    v->tick = tick;
            h.step();
        }
    };
    run(150);
    h.c(0).leaveRoom(); // the master goes: the room object passes to the next one
    run(150);
    h.net.setToClient({});
    h.net.setToServer({});
    Client& late = h.add("late"); // connects (and steps the others for 20 frames)
    // Those 20 frames did not pass through run, so the tick is moved on by hand to stay at one per
    // frame.
    tick += 20;
    h.net.setToClient(bad);
    h.net.setToServer(bad);
    late.setSerializationRate(200);
    binders.push_back(std::make_unique<Binder>(late));
    late.joinRoom("r");
    run(150);
    h.net.setToClient({});
    h.net.setToServer({});
    run(10); // one send interval and the delivery of what is still on its way

    ASSERT_TRUE(late.inRoom());
    size_t reads = 0;
    for (size_t i = 1; i < binders.size(); ++i) {
        Client& c = i == 3 ? late : h.c(i);
        for (auto& [id, v] : binders[i]->views) {
            if (c.isMine(id))
                continue;
            ASSERT_FALSE(v->seen.empty()) << "client " << i << " view " << id;
            for (size_t k = 0; k < v->seen.size(); ++k) {
                // The expected pose comes from the received tick, so a delta rebuilt on the wrong
                // baseline would show as fields that do not belong together.
                expectWithinOneStep(v->seen[k], poseAt(v->seen[k].tick));
                if (k > 0) {
                    ASSERT_GE(v->seen[k].tick, v->seen[k - 1].tick) << "never an older state";
                }
            }
            reads += v->seen.size();
            // tick is 481 here and the last value written was 480, so a copy may trail its owner
            // by at most five frames.
            EXPECT_GE(v->seen.back().tick, tick - 6)
                << "client " << i << " view " << id << " holds its owner's state";
        }
    }
    EXPECT_GT(reads, 300u);
}
