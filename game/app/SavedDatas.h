#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/platform/AtomicFile.h"
#include "game/app/UnlockableContentData.h"

namespace Corvel
{

struct SavedDatasRead;

/// a + b, held at the largest value of the type instead of wrapping (counters and coins that reach
/// the top of their range stay there).
template <class T> constexpr T SaturatingAdd(T a, T b)
{
    T sum{};
    return __builtin_add_overflow(a, b, &sum)
               ? (b < T{} ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max())
               : sum;
}
/// a - b for a balance that never goes below zero.
template <class T> constexpr T SaturatingSubtract(T a, T b)
{
    T difference{};
    return __builtin_sub_overflow(a, b, &difference) || difference < T{} ? T{} : difference;
}

/// The player's progress, written to the save file. The fields are in declaration order, which is
/// also the member order of the JSON text in the file.
///
/// The file is "product.sav" in the data folder: one frame (engine/platform/SaveFraming.h) holding
/// the compact UTF-8 JSON text of this record. The previous good file is kept as "product.sav.bak".
struct SavedDatas
{
    static constexpr const char* FILENAME = "product.sav";
    /// JSON text nested deeper than this is damaged (a record nests three levels deep).
    static constexpr int kMaxJsonDepth = 16;

    std::uint32_t lastApplicationLaunchTime = 0;  ///< Unix seconds UTC, written on resume
    std::uint32_t consecutiveDaysLaunches = 0;    ///< launches on consecutive days
    std::uint32_t lastApplicationQuitTime = 0;    ///< Unix seconds UTC, written on pause or quit
    std::uint32_t firstApplicationLaunchTime = 0; ///< Unix seconds UTC, set once at the first launch
    std::uint32_t sessionCount = 0;               ///< one per boot
    std::uint32_t lifeTimeCollect = 0;
    std::int32_t ratingPromptShown = 0; ///< times the player accepted the rating prompt
    bool fakeRVRetryUsed = false;
    bool fakeRVclaimMultiplierUsed = false;
    std::string playerName = "PLAYER"; ///< UTF-8
    std::uint64_t softCurrency = 0;    ///< coins
    std::uint64_t hardCurrency = 0;    ///< gems
    std::int32_t keyCount = 0;         ///< chest keys
    float levelGiftProgression = 0.0f; ///< item-unlock gauge fill, 0..1
    bool haveGotFirstChestSkin = false;
    std::uint32_t lastDailyGiftDate = 0; ///< Unix seconds UTC of the last daily gift taken
    std::int32_t levelProgression = 0;   ///< index of the next level while the level list lasts
    std::int32_t postGameLevelDoneCount = 0;
    std::int32_t totalLevelDoneCount = 0;
    std::int32_t currentLevelAttemps = 0;
    bool haveCompleteTutorial = false;
    /// One entry per skin category, indexed by the category's type.
    std::vector<UnlockableContentData> unlockableContentDataList;

    void Fields(FieldVisitor& v);

    bool operator==(const SavedDatas&) const = default;

    /// The record as JSON, members in declaration order.
    static nlohmann::ordered_json ToJson(const SavedDatas& record);
    /// Compact JSON text (no line breaks or indentation).
    static std::string ToJsonText(const SavedDatas& record);
    /// Reads a record from JSON. A payload without one of the members every save has held since the
    /// first version fails; members added since keep their defaults when missing. Anything that is not a
    /// member of the right type (bad JSON, a string for a number, a negative unsigned count) fails,
    /// since loading around it would silently lose the player's data. Coins above the largest amount
    /// are held at that amount, and negative signed counts (attempts, levels done, keys, rating
    /// prompts) count as 0; a negative level progression is read as it is and treated as the start.
    static SavedDatasRead FromJson(const nlohmann::json& json, const std::string& origin);
    static SavedDatasRead FromJsonText(std::string_view text, const std::string& origin);

    /// Brings the signed counts into their range of 0 and up.
    static void ClampCounts(SavedDatas& record);

    /// The framed file contents of a record, and back.
    static std::string ToFileBytes(const SavedDatas& record);
    static SavedDatasRead FromFileBytes(std::string_view bytes, const std::string& origin);
    /// Reads and validates a save file; reports a missing file as such. Never changes the disk.
    static SavedDatasRead ReadFile(const std::filesystem::path& file);

    /// The record of a save interrupted after the current file became the backup and before the new
    /// one was renamed into place: the save file is missing, and "product.sav.tmp" is complete,
    /// verifies and is not older than the backup. Otherwise a failed read (`missing` when there is
    /// no such file). Never changes the disk.
    static SavedDatasRead ReadInterruptedSave(const std::filesystem::path& folder);

    /// "<folder>/product.sav".
    static std::filesystem::path Path(const std::filesystem::path& folder);
    /// Writes the record atomically to the save file in `folder`, keeping the current file as the
    /// backup only when it verifies.
    static FileResult SaveDatas(const SavedDatas& record, const std::filesystem::path& folder);

    /// Cloud-save hooks. There is no cloud service: loading answers at once with no record, and
    /// saving does nothing.
    static void LoadCloudDatas(const std::function<void(const SavedDatas* record)>& callback);
    static void SaveCloudDatas(const SavedDatas& record);
};

struct SavedDatasRead
{
    bool ok = false;
    bool missing = false;
    SavedDatas record;
    /// The JSON text as stored.
    std::string json;
    std::string error;

    explicit operator bool() const { return ok; }
};

} // namespace Corvel
