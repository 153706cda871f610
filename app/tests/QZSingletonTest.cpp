/*
 * Checks two ways of holding a single instance. QZSingleton builds its type on the first Get,
 * drops it on Destroy and enforces a rule about constructors, partly at compile time through
 * FollowsConstructorRule and partly at run time by throwing. StaticSingleton makes a plain type on
 * first use and keeps it. The small types below each follow the rule or break it in one particular
 * way.
 */
#include "app/QZSingleton.h"
#include "app/StaticSingleton.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pitlune {
namespace {

class Counted : public QZSingleton<Counted> {
public:
    static inline int constructed = 0;
    // Tells instances apart: the first one built gets 1 and the one built after a Destroy gets 2.
    // No other test may build this type, or the expected numbers shift.
    int serial;

private:
    friend class QZSingleton<Counted>;
    Counted() : serial(++constructed) {}
};

class FailsOnce : public QZSingleton<FailsOnce> {
public:
    static inline bool fail = true;

private:
    friend class QZSingleton<FailsOnce>;
    FailsOnce() {
        // The exchange returns the old true and leaves false behind, so only the first
        // construction throws. The flag is static and so outlives the failed object.
        if (std::exchange(fail, false)) {
            throw std::runtime_error("not yet");
        }
    }
};

class AsksForItself : public QZSingleton<AsksForItself> {
private:
    friend class QZSingleton<AsksForItself>;
    // Get is called again while the first Get is still constructing. This has to end in an
    // exception, not in endless recursion.
    AsksForItself() { AsksForItself::Get(); }
};

// Types that break the constructor rule are refused when they are compiled.
class PublicConstructor : public QZSingleton<PublicConstructor> {
public:
    PublicConstructor() = default;
};

// The constructor is private as required, but without the friend declaration the base cannot reach
// it.
class NoFriendship : public QZSingleton<NoFriendship> {
private:
    NoFriendship() = default;
};

class OnlyWithArguments : public QZSingleton<OnlyWithArguments> {
private:
    friend class QZSingleton<OnlyWithArguments>;
    explicit OnlyWithArguments(int) {}
};

// Has the private constructor and the friend declaration, but lacks the base class.
class NotDerived {
    friend class QZSingleton<NotDerived>;
    NotDerived() = default;
};

// The rule is tested as a constant, so the types that break it can be named here without stopping
// the build.
static_assert(QZSingleton<Counted>::FollowsConstructorRule());
static_assert(!QZSingleton<PublicConstructor>::FollowsConstructorRule());
static_assert(!QZSingleton<NoFriendship>::FollowsConstructorRule());
static_assert(!QZSingleton<OnlyWithArguments>::FollowsConstructorRule());
static_assert(!QZSingleton<NotDerived>::FollowsConstructorRule());

TEST(QZSingletonTest, GetKeepsOneInstanceUntilDestroy) {
    Counted& first = Counted::Get();
    EXPECT_EQ(&Counted::Get(), &first);
    EXPECT_EQ(Counted::constructed, 1);
    // The reference taken above dangles from here on and must not be used again.
    Counted::Destroy();
    EXPECT_FALSE(Counted::HasInstance());
    EXPECT_EQ(Counted::Get().serial, 2);
    Counted::Destroy();
    Counted::Destroy();  // nothing held: harmless
}

TEST(QZSingletonTest, ConstructorFailuresReachTheCallerAndLeaveNoInstance) {
    EXPECT_THROW(FailsOnce::Get(), std::runtime_error);
    EXPECT_FALSE(FailsOnce::HasInstance());
    // The earlier failure left nothing half-made, so the second Get constructs normally.
    EXPECT_NO_THROW(FailsOnce::Get());
    FailsOnce::Destroy();

    EXPECT_THROW(AsksForItself::Get(), base::InvalidOperationException);
    EXPECT_FALSE(AsksForItself::HasInstance());
}


// Breaks the rule in ways a compiler cannot see: a public constructor with a parameter, and a
// second non-public constructor that a member uses.
}  // namespace
namespace singleton_rule {
// Lives in a named namespace because the expected error message spells the type out as
// singleton_rule.HiddenConstructors.
class HiddenConstructors : public QZSingleton<HiddenConstructors> {
public:
    explicit HiddenConstructors(int value) : value(value) {}
    static std::unique_ptr<HiddenConstructors> MakeAnother() {
        // The argument 1.5 is a double and so selects the private constructor; a whole number
        // would select the public one.
        return std::unique_ptr<HiddenConstructors>(new HiddenConstructors(1.5));
    }
    int value = 0;

private:
    friend class QZSingleton<HiddenConstructors>;
    HiddenConstructors() = default;
    explicit HiddenConstructors(double) {}
};
}  // namespace singleton_rule
namespace {
using singleton_rule::HiddenConstructors;

TEST(QZSingletonTest, ATypeMadeOtherThanByGetFailsWithTheRulesMessage) {
    const std::string expected =
        "singleton_rule.HiddenConstructors must have a parameterless constructor and all constructors have to be "
        "NonPublic.";
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "public constructor with a parameter" : "second non-public constructor");
        try {
            if (way == 0) {
                HiddenConstructors made(3);
            } else {
                (void)HiddenConstructors::MakeAnother();
            }
            ADD_FAILURE() << "no error";
        } catch (const base::InvalidOperationException& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
    // The one road stays open, and only once per instance.
    HiddenConstructors& instance = HiddenConstructors::Get();
    EXPECT_EQ(instance.value, 0);
    EXPECT_EQ(&HiddenConstructors::Get(), &instance);
    // An instance is held at this point, and constructing another directly still throws.
    EXPECT_THROW(HiddenConstructors(4), base::InvalidOperationException);
    HiddenConstructors::Destroy();
}

// Has a public constructor and no special base, neither of which StaticSingleton minds.
struct Settings {
    static inline int made = 0;
    Settings() { ++made; }
    int volume = 5;
};

TEST(StaticSingletonTest, OneInstanceMadeOnFirstUseAndKept) {
    // Still zero before the first Instance call, which shows that nothing is built at program
    // start.
    EXPECT_EQ(Settings::made, 0);
    Settings& first = StaticSingleton<Settings>::Instance();
    first.volume = 7;
    EXPECT_EQ(&StaticSingleton<Settings>::Instance(), &first);
    EXPECT_EQ(StaticSingleton<Settings>::Instance().volume, 7);
    EXPECT_EQ(Settings::made, 1);
}

}  // namespace
}  // namespace pitlune
