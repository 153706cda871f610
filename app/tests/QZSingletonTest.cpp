#include "app/QZSingleton.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pitlune {
namespace {

class Counted : public QZSingleton<Counted> {
public:
    static inline int constructed = 0;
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
        if (std::exchange(fail, false)) {
            throw std::runtime_error("not yet");
        }
    }
};

class AsksForItself : public QZSingleton<AsksForItself> {
private:
    friend class QZSingleton<AsksForItself>;
    AsksForItself() { AsksForItself::Get(); }
};

// Types that break the constructor rule are refused when they are compiled.
class PublicConstructor : public QZSingleton<PublicConstructor> {
public:
    PublicConstructor() = default;
};

class NoFriendship : public QZSingleton<NoFriendship> {
private:
    NoFriendship() = default;
};

class OnlyWithArguments : public QZSingleton<OnlyWithArguments> {
private:
    friend class QZSingleton<OnlyWithArguments>;
    explicit OnlyWithArguments(int) {}
};

class NotDerived {
    friend class QZSingleton<NotDerived>;
    NotDerived() = default;
};

static_assert(QZSingleton<Counted>::FollowsConstructorRule());
static_assert(!QZSingleton<PublicConstructor>::FollowsConstructorRule());
static_assert(!QZSingleton<NoFriendship>::FollowsConstructorRule());
static_assert(!QZSingleton<OnlyWithArguments>::FollowsConstructorRule());
static_assert(!QZSingleton<NotDerived>::FollowsConstructorRule());

TEST(QZSingletonTest, GetKeepsOneInstanceUntilDestroy) {
    Counted& first = Counted::Get();
    EXPECT_EQ(&Counted::Get(), &first);
    EXPECT_EQ(Counted::constructed, 1);
    Counted::Destroy();
    EXPECT_FALSE(Counted::HasInstance());
    EXPECT_EQ(Counted::Get().serial, 2);
    Counted::Destroy();
    Counted::Destroy();  // nothing held: harmless
}

TEST(QZSingletonTest, ConstructorFailuresReachTheCallerAndLeaveNoInstance) {
    EXPECT_THROW(FailsOnce::Get(), std::runtime_error);
    EXPECT_FALSE(FailsOnce::HasInstance());
    EXPECT_NO_THROW(FailsOnce::Get());
    FailsOnce::Destroy();

    EXPECT_THROW(AsksForItself::Get(), base::InvalidOperationException);
    EXPECT_FALSE(AsksForItself::HasInstance());
}

}  // namespace
}  // namespace pitlune
