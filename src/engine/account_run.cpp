/*
 * Picks accounts and works on the home components of each in a child process that runs as that
 * account. The parent spells the home folder plainly, judges it from outside, sends the child an
 * encoded request and decodes the bytes that come back. The child's side parses that request,
 * builds the items, removes the selected ones if asked and encodes what became of each. Request
 * and answer are flat sequences of fields without names, so the writer and the reader of each must
 * keep the same order and change together.
 */
#include "engine/account_run.h"

#include <algorithm>
#include <charconv>

#include "engine/removal_run.h"
#include "items/catalog.h"
#include "platform/length_fields.h"

namespace glintwave {

namespace {

AccountOutcome withState(const Account& account, AccountOutcome::State state, std::string reason) {
  using enum AccountOutcome::State;
  using Cause = AccountOutcome::Cause;
  // Meant for outcomes that were not examined: whatever is neither leftOut nor refused gets
  // noAnswer. An examined outcome is built directly in perform and keeps its default cause.
  const Cause cause = state == leftOut   ? Cause::noHome
                      : state == refused ? Cause::untrustedHome
                                         : Cause::noAnswer;
  return {.account = account, .state = state, .cause = cause, .reason = std::move(reason)};
}

AccountOutcome failedAsAccount(const Account& account, const Failure& failure) {
  AccountOutcome outcome = withState(account, AccountOutcome::State::failed, failure.message);
  // A timeout is the one failure with a cause of its own; others keep the noAnswer that withState
  // gave.
  if (failure.code == std::errc::timed_out)
    outcome.cause = AccountOutcome::Cause::timedOut;
  return outcome;
}

std::string quoted(const std::string& path) {
  return "“" + path + "”";
}

bool isAbsolute(const std::string& home) {
  return home.starts_with('/');
}

std::string parentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // The path must hold a slash, which refusalOf makes sure of first. "/home/dave" gives "/home";
  // for "/dave" the slash is at 0 and cutting there would leave an empty path, so "/" is given
  // instead.
  return slash == 0 ? "/" : path.substr(0, slash);
}

// These words travel in the child's answer and statusFrom compares against the same ones, so a
// word changed here must change there too.
std::string_view kindName(ItemStatus::Kind kind) {
  switch (kind) {
    case ItemStatus::Kind::pending:
      return "pending";
    case ItemStatus::Kind::removed:
      return "removed";
    case ItemStatus::Kind::skipped:
      return "skipped";
    case ItemStatus::Kind::error:
      return "error";
  }
  return {};
}

std::optional<ItemStatus> statusFrom(std::string_view kind, std::string_view reason,
                                     std::string_view words) {
  if (kind == "pending")
    return ItemStatus::pending();
  if (kind == "removed")
    return ItemStatus::removed();
  if (kind == "skipped")
    return ItemStatus::skipped();
  // Only an error needs a reason; the kinds above return before the reason field is looked at. An
  // unknown kind or an unknown reason name gives nothing, which makes decodeOutcomes reject the
  // whole answer.
  const auto named = reasonNamed(reason);
  if (kind != "error" || !named)
    return std::nullopt;
  return ItemStatus::error(*named, std::string(words));
}

std::optional<bool> flagFrom(std::string_view text) {
  if (text == "1")
    return true;
  if (text == "0")
    return false;
  return std::nullopt;
}

// A number of bytes, or the empty field for none.
std::string bytesField(const std::optional<std::uint64_t>& bytes) {
  return bytes ? std::to_string(*bytes) : std::string();
}

// The bytes a field holds: nothing inside for the empty field, nothing at all when it is no
// number.
std::optional<std::optional<std::uint64_t>> bytesFrom(std::string_view text) {
  if (text.empty())
    return std::optional<std::uint64_t>();
  std::uint64_t bytes = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
  // from_chars stops quietly at the first character that is no digit, so the end is checked too:
  // "12x" reads as 12 but ends one character early and is rejected. A number too large for 64 bits
  // sets the error.
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return std::optional(bytes);
}

// Closes both the request and the answer, so that a message cut short can be told from a whole
// one.
constexpr std::string_view kAnswerEnd = "end";
constexpr std::string_view kProbe = "probe";
constexpr std::string_view kRemove = "remove";

}  // namespace

Result<ChosenAccounts> AccountRun::choose(const AccountChoice& choice) const {
  const auto all = database_.accounts();
  if (!all)
    return all.failure();
  ChosenAccounts chosen;
  if (choice.kind == AccountChoice::Kind::every) {
    const UidRange ordinary = database_.ordinaryUids();
    for (const auto& account : *all) {
      // Root is taken by its uid, whether or not the range of ordinary uids holds it.
      if (account.uid == 0 || ordinary.contains(account.uid))
        chosen.accounts.push_back(account);
    }
    return chosen;
  }
  for (const auto& name : choice.names) {
    // A name given twice adds its account once, at the place where it was first given.
    if (std::ranges::any_of(chosen.accounts, [&](const auto& a) { return a.name == name; }))
      continue;
    const auto account = std::ranges::find(*all, name, &Account::name);
    if (account == all->end())
      chosen.unknownNames.push_back(name);
    else
      chosen.accounts.push_back(*account);
  }
  return chosen;
}

std::optional<std::string> plainHome(std::string_view home) {
  // A path that is not absolute, the empty one included, goes back unchanged; refusalOf then
  // leaves the account out.
  if (!home.starts_with('/'))
    return std::string(home);
  std::string plain;
  std::size_t start = 0;
  // The bound includes home.size() so that the text after a final slash is still visited, as an
  // empty name that adds nothing. "/home//dave/." yields "", "home", "", "dave" and ".", of which
  // only "home" and "dave" are kept.
  while (start <= home.size()) {
    const std::size_t end = std::min(home.find('/', start), home.size());
    const std::string_view name = home.substr(start, end - start);
    if (name == "..")
      return std::nullopt;
    if (!name.empty() && name != ".") {
      plain += '/';
      plain += name;
    }
    start = end + 1;
  }
  // A path of nothing but slashes and "." names has no name left and is the root folder.
  return plain.empty() ? "/" : plain;
}

// Gives the outcome that ends the account's turn, or nothing when the child may start. The order
// matters: parentOf needs an absolute path, and what the folder's own entry says counts only once
// the way to it is known to be out of others' hands.
std::optional<AccountOutcome> AccountRun::refusalOf(const Account& account) const {
  using State = AccountOutcome::State;
  const std::string& home = account.home;
  if (!isAbsolute(home))
    return withState(account, State::leftOut, "The account has no home folder");
  // Whoever may change a folder on the way could swap the home folder for another one between
  // this look and the child's work.
  if (const auto place = files_.untrustedPlaceOnTheWayTo(parentOf(home)))
    return withState(account, State::refused, place->description());
  const auto entry = database_.homeEntry(home);
  if (!entry)
    return withState(account, State::refused, entry.failure().message + "; nothing was removed");
  switch (entry->kind) {
    case HomeEntry::Kind::missing:
      return withState(account, State::leftOut,
                       "The home folder " + quoted(home) + " does not exist");
    case HomeEntry::Kind::root:
      return withState(account, State::leftOut, "The account's home folder is the root folder");
    case HomeEntry::Kind::link:
      return withState(account, State::refused,
                       "The home folder " + quoted(home) + " is a link; nothing of it was touched");
    case HomeEntry::Kind::other:
      return withState(
          account, State::refused,
          "The home folder " + quoted(home) + " is not a folder; nothing of it was touched");
    case HomeEntry::Kind::userMount:
      // The account's own file system is the account's business: only its child, under its
      // deadline, looks at it.
      if (entry->owner == account.uid)
        return std::nullopt;
      return withState(account, State::refused,
                       "The home folder " + quoted(home) +
                           " is on a file system that another user mounted; nothing of it was "
                           "touched");
    case HomeEntry::Kind::folder:
      break;
  }
  // Only a real folder gets this far; a user's mount had its owner compared in its own case.
  if (entry->owner != account.uid)
    return withState(
        account, State::refused,
        "The home folder " + quoted(home) + " belongs to another user; nothing of it was touched");
  return std::nullopt;
}

AccountOutcome AccountRun::perform(const Account& listed, const std::vector<std::string>& names,
                                   AccountWork work) {
  // Done before anything else so that the checks, the request and the outcome all use the same
  // spelling of the home folder.
  const auto home = plainHome(listed.home);
  if (!home)
    return withState(listed, AccountOutcome::State::refused,
                     "The home folder " + quoted(listed.home) +
                         " is spelled with “..”, which is not followed; nothing of it was touched");
  Account account = listed;
  account.home = *home;
  if (auto refusal = refusalOf(account))
    return std::move(*refusal);
  const auto answer =
      process_.runAs(account, encodeAccountRequest(account.home, names, work), timeout_);
  if (!answer)
    return failedAsAccount(account, answer.failure());
  // An answer is taken whole or not at all: one unreadable field makes the account failed, even if
  // the child had already removed something.
  auto outcomes = decodeOutcomes(*answer);
  if (!outcomes)
    return withState(account, AccountOutcome::State::failed,
                     "The removal as this account gave an unreadable report");
  // The state stays at its default, examined, even when single components failed; their own
  // statuses tell that.
  return {.account = account, .components = std::move(*outcomes)};
}

// For the names A and B the fields are the home folder, "remove" or "probe", "2", "A", "B" and
// "end". The count tells the reader how many names come before the end mark.
std::string encodeAccountRequest(const std::string& home, const std::vector<std::string>& names,
                                 AccountWork work) {
  std::string bytes;
  appendField(bytes, home);
  appendField(bytes, work == AccountWork::remove ? kRemove : kProbe);
  appendField(bytes, std::to_string(names.size()));
  for (const auto& name : names)
    appendField(bytes, name);
  appendField(bytes, kAnswerEnd);
  return bytes;
}

std::string answerAccountRequest(std::string_view request, FileManager& files,
                                 ScriptingBridge& bridge) {
  const auto home = takeField(request);
  const auto work = home ? takeField(request) : std::nullopt;
  // Each read waits for the one before, so a count that is present proves that home and work are
  // present too and may be dereferenced.
  const auto count = work ? numberFrom<std::size_t>(takeField(request)) : std::nullopt;
  if (!count || (*work != kRemove && *work != kProbe))
    return {};
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < *count; ++i) {
    const auto name = takeField(request);
    if (!name)
      return {};
    names.push_back(*name);
  }
  // The whole request is checked before any item is built, so a malformed one removes nothing.
  if (takeField(request) != kAnswerEnd || !request.empty())
    return {};

  // This is the account's own process: it probes and removes as the account.
  const auto items = buildItems(homeComponentDefinitions(std::string(*home)), files);
  // Sets the selection of every item, replacing whatever it was built with. A name that matches no
  // item has no effect, and one that is not installed stays unselected.
  for (const auto& item : items)
    item->setSelected(item->found() && std::ranges::find(names, item->name()) != names.end());
  if (*work == kRemove)
    RemovalRun(files, bridge).perform(items);
  std::vector<ComponentOutcome> outcomes;
  for (const auto& item : items) {
    // Size is measured only for a probe, for selected and unselected items alike; a removal
    // reports its freed bytes instead.
    outcomes.push_back({item->name(), item->found(), item->selected(), item->status(),
                        *work == kProbe ? sizeOnDisk(*item, files) : std::nullopt,
                        item->freedBytes()});
  }
  return encodeOutcomes(outcomes);
}

// Eight fields for each outcome between the count and the end mark, so two outcomes make 1 + 2 × 8
// + 1 = 18 fields. Fields that do not apply are written empty, never dropped, because
// decodeOutcomes tells them apart by position alone.
std::string encodeOutcomes(const std::vector<ComponentOutcome>& outcomes) {
  std::string bytes;
  appendField(bytes, std::to_string(outcomes.size()));
  for (const auto& outcome : outcomes) {
    appendField(bytes, outcome.name);
    appendField(bytes, outcome.found ? "1" : "0");
    appendField(bytes, outcome.selected ? "1" : "0");
    appendField(bytes, kindName(outcome.status.kind()));
    appendField(bytes, outcome.status.isError() ? reasonName(outcome.status.reason()) : "");
    appendField(bytes, outcome.status.words());
    appendField(bytes, bytesField(outcome.size));
    appendField(bytes, bytesField(outcome.freed));
  }
  appendField(bytes, kAnswerEnd);
  return bytes;
}

std::optional<std::vector<ComponentOutcome>> decodeOutcomes(std::string_view bytes) {
  // The count only bounds the loop and reserves no memory; one that is too high ends at the first
  // missing field.
  const auto count = numberFrom<std::size_t>(takeField(bytes));
  if (!count)
    return std::nullopt;
  std::vector<ComponentOutcome> outcomes;
  for (std::size_t i = 0; i < *count; ++i) {
    const auto name = takeField(bytes);
    const auto found = name ? takeField(bytes) : std::nullopt;
    const auto selected = found ? takeField(bytes) : std::nullopt;
    const auto kind = selected ? takeField(bytes) : std::nullopt;
    const auto reason = kind ? takeField(bytes) : std::nullopt;
    const auto words = reason ? takeField(bytes) : std::nullopt;
    const auto size = words ? takeField(bytes) : std::nullopt;
    const auto freed = size ? takeField(bytes) : std::nullopt;
    // The reads above form a chain, so the last field being present proves that all eight are.
    if (!freed)
      return std::nullopt;
    const auto isFound = flagFrom(*found);
    const auto isSelected = flagFrom(*selected);
    auto status = statusFrom(*kind, *reason, *words);
    const auto sizeBytes = bytesFrom(*size);
    const auto freedBytes = bytesFrom(*freed);
    if (!isFound || !isSelected || !status || !sizeBytes || !freedBytes)
      return std::nullopt;
    outcomes.push_back(
        {std::string(*name), *isFound, *isSelected, std::move(*status), *sizeBytes, *freedBytes});
  }
  const auto end = takeField(bytes);
  // Bytes left over after the end mark spoil the answer just as a missing mark does.
  if (!end || *end != kAnswerEnd || !bytes.empty())
    return std::nullopt;
  return outcomes;
}

}  // namespace glintwave
