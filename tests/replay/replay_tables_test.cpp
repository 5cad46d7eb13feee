/*
 * Pins the exact columns and CSV text of the five replay tables by filling records in C++ and
 * calling the manager's AddRowTo methods directly. Each call appends its rows to a table in memory
 * and, except for the failed table, writes that table's whole file again. The tests compare those
 * files byte for byte, then cover quoting, failed writes, a second column setup and the default
 * folders. Tools that read the files depend on column names and order, so a change there should
 * fail here first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/device_profile.hpp"
#include "replay_fixture.hpp"

namespace {

using replay_testing::ReplayManagerTest;
using ::testing::HasSubstr;

// Written out in full and not built from the code under test, so that a renamed, moved or dropped
// column is noticed.
constexpr const char* kBehaviourHeader =
    "userid,userIDGroup,levelNum,seedNum,version,entryTimes,answerNum,removeCardID,"
    "removeCardType,removeHiddenCard,removeOpenCard,removeOpenHiddenCard,handCardNum,"
    "handCardPair,handCardInvalid,solutionNum,floorMin,floorMax,solutionCardNumMin,"
    "solutionOpenHiddenCard,hiddenSolutionNum,hiddenCardMin,invalidSolution,invalidCardNum,"
    "recallCardNum,timeDiff,countShuffle,countRecal,countMagnet,countRevive,deathNum";
constexpr const char* kFailedHeader =
    "userid,userIDGroup,levelNum,seedNum,version,entryTimes,deathTimes,deathType,"
    "removeHiddenCard,removeOpenCard,removeOpenHiddenCard,handCardNum,handCardPair,"
    "invalidCardNum,recallCardNum,timeDiff,countShuffle,countRecal,countMagnet,countRevive";
// The shuffle table is checked against this same header, although its records have no level or
// seed to put in it.
constexpr const char* kRecallHeader =
    "userid,userIDGroup,levelNum,seedNum,version,entryTimes,itemTimes,answerNum,"
    "removeHiddenCard,removeOpenCard,removeOpenHiddenCard,handCardNum,handCardPair,"
    "handCardInvalid,solutionNum,floorMin,floorMax,solutionCardNumMin,solutionOpenHiddenCard,"
    "hiddenSolutionNum,hiddenCardMin,solutionNum2,floorMin2,floorMax2,solutionCardNumMin2,"
    "solutionOpenHiddenCard2,hiddenSolutionNum2,hiddenCardMin2,invalidSolution,invalidCardNum,"
    "recallCardNum";
// This is the recall header with removeCardType, removeCardCorrelation and removeCardFloorMin put
// in after removeOpenHiddenCard, which takes it from 31 columns to 34.
constexpr const char* kMagnetHeader =
    "userid,userIDGroup,levelNum,seedNum,version,entryTimes,itemTimes,answerNum,"
    "removeHiddenCard,removeOpenCard,removeOpenHiddenCard,removeCardType,removeCardCorrelation,"
    "removeCardFloorMin,handCardNum,handCardPair,handCardInvalid,solutionNum,floorMin,floorMax,"
    "solutionCardNumMin,solutionOpenHiddenCard,hiddenSolutionNum,hiddenCardMin,solutionNum2,"
    "floorMin2,floorMax2,solutionCardNumMin2,solutionOpenHiddenCard2,hiddenSolutionNum2,"
    "hiddenCardMin2,invalidSolution,invalidCardNum,recallCardNum";

// Fills the texts and a few numbers and leaves the rest at their default of 0. recallCardNum
// belongs to the last column, so a row that ends in -3 has not lost or gained a cell on the way.
ReplayManager::LogRecallData Recall(const std::string& userid, std::int32_t level) {
  ReplayManager::LogRecallData row;
  row.userid = userid;
  row.userIDGroup = "G1";
  row.levelNum = level;
  row.seedNum = 884213;
  row.version = "1.4.2";
  row.itemTimes = 1;
  row.recallCardNum = -3;
  return row;
}

TEST_F(ReplayManagerTest, CreationGivesTheFiveTablesTheirColumnsInOrder) {
  ReplayManager& manager = Create("");
  EXPECT_EQ(manager.behavioralDataTable.Header(), kBehaviourHeader);
  EXPECT_EQ(manager.failedDataTable.Header(), kFailedHeader);
  EXPECT_EQ(manager.logShuffleDataTable.Header(), kRecallHeader);
  EXPECT_EQ(manager.logRecallDataTable.Header(), kRecallHeader);
  EXPECT_EQ(manager.logMagnetDataTable.Header(), kMagnetHeader);
  // The counts guard against a column that is missing from both the code and the literal above.
  EXPECT_EQ(manager.behavioralDataTable.Columns().size(), 31U);
  EXPECT_EQ(manager.failedDataTable.Columns().size(), 20U);
  EXPECT_EQ(manager.logMagnetDataTable.Columns().size(), 34U);
}

TEST_F(ReplayManagerTest, TwoRecallRowsInTwoCallsGiveTheHeaderAndTwoLinesWrittenAfresh) {
  ReplayManager& manager = Create("");
  manager.AddRowToReacallTable(std::vector{Recall("u1", 12)});
  // The 12 is the level passed in, the 0 after the version is entryTimes and the 1 is itemTimes;
  // the other zeros are fields that Recall does not set.
  const std::string first = std::string(kRecallHeader) + "\r\n" +
                            "u1,G1,12,884213,1.4.2,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                            "0,-3\r\n";
  EXPECT_EQ(ReadOutput("LogRecallData.csv"), first);
  // Stands for an outside change between two calls. The table in memory is the source of the file,
  // so the edit must vanish and the first row come back along with the second.
  std::ofstream(folder / "LogRecallData.csv") << "edited by hand\r\n";
  manager.AddRowToReacallTable(std::vector{Recall("u2", 13)});
  EXPECT_EQ(
      ReadOutput("LogRecallData.csv"),
      first + "u2,G1,13,884213,1.4.2,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-3\r\n");
  EXPECT_EQ(manager.logRecallDataTable.RowCount(), 2U);
}

TEST_F(ReplayManagerTest, AShuffleRowLeavesLevelAndSeedEmpty) {
  ReplayManager& manager = Create("");
  ReplayManager::LogShuffleData row;
  row.userid = "u7";
  row.userIDGroup = "G2";
  row.version = "1.5.0";
  row.entryTimes = 4;
  manager.AddRowToShuffleTable(std::vector{row});
  // The two empty cells after G2 are levelNum and seedNum. They are left empty and not written as
  // 0, which would read as a real level; entryTimes, the 4, follows the version.
  EXPECT_EQ(ReadOutput("LogShuffleData.csv"),
            std::string(kRecallHeader) +
                "\r\nu7,G2,,,1.5.0,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n");
}

TEST_F(ReplayManagerTest, EachTableGoesToItsOwnFileAndTheFailedTableToNone) {
  ReplayManager& manager = Create("");
  manager.AddRowToBehavioralTable(std::vector{ReplayManager::BehavioralData{}});
  manager.AddRowToMagnetTable(std::vector{ReplayManager::LogMagnetData{}});
  manager.AddRowToFailedTable(
      std::vector{ReplayManager::FailedData{}, ReplayManager::FailedData{}});
  EXPECT_THAT(ReadOutput("BehaviourData.csv"), ::testing::StartsWith(kBehaviourHeader));
  EXPECT_THAT(ReadOutput("LogMagnetData.csv"), ::testing::StartsWith(kMagnetHeader));
  // The failed rows are only in memory, so the count is the one trace they leave.
  EXPECT_EQ(manager.failedDataTable.RowCount(), 2U);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    files.push_back(entry.path().filename().string());
  }
  // The list is exact: tables that got no rows have no file yet, so creating the manager writes
  // none by itself.
  EXPECT_THAT(files, ::testing::UnorderedElementsAre("BehaviourData.csv", "LogMagnetData.csv"));
}

// The one departure from the plain format: such cells are quoted, so the line keeps its cells.
TEST_F(ReplayManagerTest, TextFieldsWithACommaAQuoteOrALineBreakAreQuoted) {
  ReplayManager& manager = Create("");
  auto row = Recall("u,1", 5);
  row.userIDGroup = "say \"B\"";
  row.version = "1.4\n2";
  manager.AddRowToReacallTable(std::vector{row});
  // The text u,1 gains outer quotes, and say "B" also has its inner quotes doubled, which ends it
  // in three quotes. The line break in the version stays inside its cell, so this one row spans
  // two lines of text.
  EXPECT_EQ(manager.logRecallDataTable.Row(0),
            "\"u,1\",\"say \"\"B\"\"\",5,884213,\"1.4\n2\",0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
            "0,0,0,0,0,0,-3");
}

TEST_F(ReplayManagerTest, AFileThatCannotBeWrittenFailsTheCallAndTheRowsStay) {
  ReplayManager& manager = Create("");
  // The folder is not created by the call, so the write fails after the row is already in the
  // table.
  manager.outputFolder = folder / "not-made";
  try {
    manager.AddRowToReacallTable(std::vector{Recall("u1", 1)});
    ADD_FAILURE() << "the file was written";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("not-made/LogRecallData.csv"));
  }
  // A caller that catches the error must not add the same record again, or it would be in the
  // table twice; the next successful call writes it along with the new one.
  EXPECT_EQ(manager.logRecallDataTable.RowCount(), 1U);
  std::filesystem::create_directory(folder / "not-made");
  manager.AddRowToReacallTable(std::vector{Recall("u2", 2)});
  EXPECT_THAT(manager.logRecallDataTable.Row(0), ::testing::StartsWith("u1,"));
  EXPECT_EQ(manager.logRecallDataTable.RowCount(), 2U);
}

TEST_F(ReplayManagerTest, SetTableColumsASecondTimeFailsAndKeepsTheTables) {
  ReplayManager& manager = Create("");
  manager.AddRowToReacallTable(std::vector{Recall("u1", 1)});
  try {
    // Creation has already set the columns, so a second call is a logic error. It must be refused
    // before the tables are touched, since replacing them would lose the rows collected so far.
    manager.SetTableColums();
    ADD_FAILURE() << "the columns were set again";
  } catch (const std::logic_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("already belong"));
  }
  EXPECT_EQ(manager.logRecallDataTable.RowCount(), 1U);
  EXPECT_EQ(manager.logRecallDataTable.Header(), kRecallHeader);
}

TEST_F(ReplayManagerTest, FilesAndThePlayLogDefaultToTheReplayFolderOfThePackagedContent) {
  engine::DeviceProfile profile = engine::Device::Current();
  // The default folders come from the device profile, so the test puts a changed copy in force for
  // its own scope and leaves the settings under test unset.
  profile.streamingAssetsPath = (folder / "packaged").string();
  const engine::Device::Scope device(profile);
  ReplayManager manager;
  EXPECT_EQ(manager.OutputFolder(), folder / "packaged" / "Replay");
  EXPECT_EQ(manager.ReplayLogPath(), folder / "packaged" / "Replay" / "log.csv");
  // An output folder set by hand is used as given, with no Replay folder added to it.
  manager.outputFolder = folder / "out";
  EXPECT_EQ(manager.OutputFolder(), folder / "out");
}

}  // namespace
