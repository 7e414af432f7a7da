#pragma once
// Where the game server keeps its players: the storage interface the game rules talk to.
//
// Contents: AccountRow (one account's scalar state), ItemKind (owned lists), StorageSession (the
// reads and writes of one transaction), PlayerStorage (runs one transaction per request).
//
// SqlitePlayerStorage implements it on one machine, PostgresPlayerStorage for several servers on
// one database; the interface speaks in accounts, devices,
// social identities, owned items and save data, not in SQL, so another database can serve a
// deployment that outgrows one machine.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Quillon::Server {

// The scalar state of one account. Lists (owned items, devices, save data) live apart.
struct AccountRow {
    std::string UserId;
    // The device that signed in to the account last.
    std::string ActiveDevice;
    std::int64_t Keys = 0;
    std::int64_t Crystals = 0;
    // Phase of the free-keys refill: the moment from which the next refill interval counts.
    std::int64_t KeysUpdatedAt = 0;
    std::string LastHistoryId;
    std::string FacebookId, GoogleId, AppleId;
    std::string FacebookMail, GoogleMail, AppleMail;
    std::string Country;
    int IdfaStatus = 0;
    int IdfaReward = 0;
    std::string AdvertisingId;
    std::int64_t OfferwallCrystals = 0;
    // UTC day the daily counters below belong to; counters of an older day count as zero.
    std::int64_t DailyDay = 0;
    int DailyFreeClaimed = 0;
    std::vector<std::string> DailyVideosClaimed;
    bool SocialRewardGiven = false;
    bool TechRewardGiven = false;
    std::int64_t CreatedAt = 0;
};

enum class ItemKind : int {
    Chapter = 1,
    Option = 2,
    Outfit = 3,
    Head = 4,
    Photo = 5,
    DiscoveredPhoto = 6,
    Reward = 7,
};

enum class SocialKind : int { Guest = 0, Facebook = 1, Google = 2, Apple = 3 };

// A failure of the storage itself (disk full, a locked or corrupt file). The request that hit it
// is answered as failed and nothing of it is kept.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the identity check of a request needs to know about an account, in one read.
struct CallerCheck {
    bool DeviceLinked = false;  // the device is in the account's device list
    std::string ActiveDevice;
    std::string LastHistoryId;
};

// The reads and writes available inside one transaction. Everything a session does becomes
// visible to others at once when the transaction commits, or not at all.
class StorageSession {
public:
    virtual ~StorageSession() = default;

    // ---- accounts
    virtual std::optional<AccountRow> LoadAccount(const std::string& userId) = 0;
    // Nothing when the account does not exist.
    virtual std::optional<CallerCheck> CheckCaller(const std::string& userId, const std::string& deviceId) = 0;
    virtual void SetLastHistory(const std::string& userId, const std::string& bookId) = 0;
    virtual void InsertAccount(const AccountRow& row) = 0;
    virtual void UpdateAccount(const AccountRow& row) = 0;
    // Removes the account with its devices, identities, items and save data. False when absent.
    virtual bool DeleteAccount(const std::string& userId) = 0;

    // ---- devices: the account a device signs in to, and the devices an account has been used on
    virtual std::optional<std::string> FindAccountByDevice(const std::string& deviceId) = 0;
    virtual void BindDevice(const std::string& deviceId, const std::string& userId) = 0;
    // Adds the device to the account's list (once); the list keeps the order of first use.
    virtual void AddAccountDevice(const std::string& userId, const std::string& deviceId) = 0;
    virtual bool IsAccountDevice(const std::string& userId, const std::string& deviceId) = 0;
    virtual std::vector<std::string> AccountDevices(const std::string& userId) = 0;

    // ---- social identities
    virtual std::optional<std::string> FindAccountBySocial(SocialKind kind, const std::string& socialId) = 0;
    virtual void LinkSocial(SocialKind kind, const std::string& socialId, const std::string& userId) = 0;

    // ---- owned items, each list in the order items were added
    // Adds an item; false when the account already had it.
    virtual bool AddItem(const std::string& userId, ItemKind kind, const std::string& itemId) = 0;
    virtual bool HasItem(const std::string& userId, ItemKind kind, const std::string& itemId) = 0;
    virtual std::vector<std::string> Items(const std::string& userId, ItemKind kind) = 0;
    virtual std::int64_t CountItems(const std::string& userId, ItemKind kind) = 0;

    // ---- save data of books, as the save-data JSON text; books in the order first saved
    virtual std::optional<std::string> LoadHistory(const std::string& userId, const std::string& bookId) = 0;
    virtual void SaveHistory(const std::string& userId, const std::string& bookId, const std::string& saveData) = 0;
    // The usual save in one step: stores the book's save data when the account exists, the device
    // is one of the account's (its active one too, with `activeDeviceOnly`) and the book is
    // already the account's last. False, with nothing written, otherwise.
    virtual bool SaveHistoryOfLastBook(const std::string& userId, const std::string& deviceId,
                                       const std::string& bookId, const std::string& saveData,
                                       bool activeDeviceOnly) = 0;
    virtual bool DeleteHistory(const std::string& userId, const std::string& bookId) = 0;
    virtual std::vector<std::pair<std::string, std::string>> Histories(const std::string& userId) = 0;

    // ---- consent versions accepted on a device (asked before any sign-in)
    virtual int DeviceConsentVersion(const std::string& deviceId) = 0;
    virtual void SetDeviceConsentVersion(const std::string& deviceId, int version) = 0;
};

class PlayerStorage {
public:
    virtual ~PlayerStorage() = default;
    // Runs `work` inside one read-only transaction (a consistent snapshot).
    virtual void Read(const std::function<void(StorageSession&)>& work) = 0;
    // Runs `work` as one atomic unit of writing: everything it did is kept when it returns and
    // nothing when it throws (the exception goes on to the caller). Returns only after what it
    // wrote is committed, durable to the degree the storage promises (see Durability()). A storage
    // may commit several concurrent units together; each still commits whole or not at all.
    // A storage shared by several servers may run `work` again from the start when the database
    // aborted it (a deadlock or a conflict with another server): what `work` answers must come
    // from its last run alone.
    virtual void Write(const std::function<void(StorageSession&)>& work) = 0;
    // A line for logs and benchmarks, e.g. "sqlite WAL synchronous=NORMAL".
    virtual std::string Durability() const = 0;
};

}  // namespace Quillon::Server
