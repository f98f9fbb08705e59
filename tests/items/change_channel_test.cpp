/*
 * Checks that an announcement reaches the live observers in the order they subscribed, and that a
 * subscription lasts as long as the object returned for it.
 */
#include "items/change_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glintwave {
namespace {

TEST(ChangeChannelTest, CallsEveryLiveObserverInSubscriptionOrder) {
  ChangeChannel channel;
  std::vector<std::string> calls;
  auto first = channel.subscribe([&] { calls.push_back("first"); });
  auto second = channel.subscribe([&] { calls.push_back("second"); });

  channel.announce();
  channel.announce();

  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second"}));
}

TEST(ChangeChannelTest, DestroyingTheSubscriptionUnsubscribes) {
  ChangeChannel channel;
  int calls = 0;
  {
    const auto subscription = channel.subscribe([&] { ++calls; });
    channel.announce();
  }
  channel.announce();
  EXPECT_EQ(calls, 1);
}

TEST(ChangeChannelTest, AnObserverMayUnsubscribeAnotherDuringAnAnnouncement) {
  ChangeChannel channel;
  int laterCalls = 0;
  Subscription later;
  // Overwriting `later` ends the second subscription while the announcement is still running. The
  // first observer runs first, so the count stays 0 only if the channel notices the change before
  // it calls the next one.
  auto first = channel.subscribe([&] { later = Subscription(); });
  later = channel.subscribe([&] { ++laterCalls; });

  channel.announce();

  EXPECT_EQ(laterCalls, 0);
}

}  // namespace
}  // namespace glintwave
