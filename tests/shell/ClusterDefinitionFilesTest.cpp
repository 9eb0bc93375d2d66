/*
 * Tests how cluster boundaries are saved to and read from cluster definition files. The shell
 * fixture supplies the cluster engine, the spike data, a temporary directory and prompts that give
 * back queued answers. Boundaries are set on the engine, then written through an atomic writer or
 * the Save command, and read back directly or through the Open command, which takes its path from
 * the queued prompts. Tests compare the saved text, the engine's boundary strings for clusters 1
 * to 32, spike counts per cluster and the prompt history. In Save, the no-boundary question comes
 * before the path is chosen and the overwrite question comes after it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "SpikeFileWriter.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"
#include "data/AtomicFileWriter.h"
#include "shell/ClusterDefinitionFiles.h"

namespace {

using platform::PromptAnswer;

class ClusterDefinitionFilesTest : public ShellFixture {
protected:
    // Builds a boundary line in the form the engine accepts, with the maximum before the minimum.
    // For example, ("-SetClusterBoundary", 3, 2, 100, -100) gives -SetClusterBoundary "UNK" 3
    // "Range 2 100 -100 ", with a space before the closing quote.
    static std::string RangeLine(const char* keyword, int cluster, int feature, int max, int min) {
        return std::string(keyword) + " \"UNK\" " + std::to_string(cluster) + " \"Range " + std::to_string(feature) +
               " " + std::to_string(max) + " " + std::to_string(min) + " \"";
    }
    // Collects every cluster's boundary strings, cluster by cluster from 1 to 32. The tests expect
    // lines from several clusters in one vector, so each call adds to it.
    std::vector<std::string> AllLines() {
        std::vector<std::string> lines;
        for (int c = 1; c <= 32; ++c) mEngine.GetClusterBoundaryStrings(c, lines);
        return lines;
    }
    // The file written whole through a writer, as Save Cluster File writes it after its question.
    bool WriteFile(const std::string& path, const std::string& dataName) {
        AtomicFileWriter writer(path);
        return writer.Open() && ClusterDefinitionFiles::Write(writer, mEngine, dataName);
    }
    int Count(int cluster) {
        // Starts at -1 so that a failed query shows as -1 rather than an empty cluster.
        int count = -1;
        mEngine.GetClusterSpikeCount(cluster, count);
        return count;
    }
    // Puts 20 synthetic one-channel records of 112 bytes each into the spike data. Other tests
    // step through the records with r * 112 and rely on this size. AddRecords hands back the space
    // to copy into, and the records are prepared only after the copy.
    void LoadSpikes() {
        SyntheticSpikes spikes;
        spikes.channels = 1;
        spikes.count = 20;
        const auto records = MakeSpikeRecords(spikes);
        std::uint8_t* place = nullptr;
        ASSERT_EQ(mData.AddRecords(20, 112, place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(mData.PrepareAllRecords(), 0);
    }
};

// Lines come out in cluster order, not the order they were set: cluster 1 before cluster 3. Each
// line ends in CRLF, and the given data name replaces "UNK".
TEST_F(ClusterDefinitionFilesTest, SavedFileHoldsEveryClustersLinesWithTheDataName) {
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine("-SetClusterBoundary", 3, 2, 100, -100)), 0);
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine("-SetClusterBoundary", 1, 0, 50, 10)), 0);
    const std::string path = mDir.File("T1.mcf");
    ASSERT_TRUE(WriteFile(path, "T1"));
    EXPECT_EQ(ReadText(path),
              "-SetClusterBoundary \"T1\" 1 \"Range 0 50 10 \"\r\n"
              "-SetClusterBoundary \"T1\" 3 \"Range 2 100 -100 \"\r\n");

    // A quote in the name would end the name field early.
    ASSERT_TRUE(WriteFile(path, "a\"b"));
    // The quote is dropped, so the name field reads "ab". The 26 characters run through the
    // cluster number 1.
    EXPECT_EQ(ReadText(path).substr(0, 26), "-SetClusterBoundary \"ab\" 1");
}

// Boundary values outside a 16-bit range must be written and read back unchanged, up to the
// largest int in the hull's y list.
TEST_F(ClusterDefinitionFilesTest, BoundariesOnFeaturesBeyondTheAdScaleReadBackEqual) {
    // Principal components reach some 370000, heights 65535.
    ASSERT_EQ(mEngine.SetRange(1, 0, 40000, -5), 0);
    ASSERT_EQ(mEngine.SetRange(1, 3, 65535, 0), 0);
    ASSERT_EQ(mEngine.SetConvexHull(2, 4, 5, {-370000, 370000, 0}, {0, 0, 2147483647}), 0);
    ASSERT_EQ(mEngine.SetConvexHull(2, 6, 7, {}, {}), 0);   // a hull without vertices
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine("-SetClusterBoundary", 3, 2, 100, -100)), 0);
    const auto saved = AllLines();
    // Two ranges on cluster 1, the hull on cluster 2 and the range on cluster 3 make four lines.
    // The hull without vertices adds none.
    ASSERT_EQ(saved.size(), 4u);

    const std::string path = mDir.File("wide.mcf");
    ASSERT_TRUE(WriteFile(path, "T1"));
    EXPECT_NE(ReadText(path).find("\"Range 0 40000 -5 \""), std::string::npos);
    EXPECT_EQ(ReadText(path).find("ConvexHull 6 7"), std::string::npos);
    // The vertex-less hull also leaves no blank line in the file.
    EXPECT_EQ(ReadText(path).find("\r\n\r\n"), std::string::npos) << "no empty line";

    mEngine.DeleteAllClusters();
    // The engine is emptied first, so the comparison shows only what the file brought back.
    ASSERT_EQ(ClusterDefinitionFiles::Read(path, mEngine), 0);
    EXPECT_EQ(AllLines(), saved);
}

// The second line names the same cluster and features but has no vertices. The hull from the first
// line must survive it, so xs stays {0, 10, 10}.
TEST_F(ClusterDefinitionFilesTest, AHullLineWithoutVerticesKeepsTheClustersHull) {
    const std::string path = WriteText("hulls.mcf",
                                       "-SetClusterBoundary \"T1\" 4 \"ConvexHull 0 1 0 0 10 0 10 10 \"\r\n"
                                       "-SetClusterBoundary \"T1\" 4 \"ConvexHull 0 1 \"\r\n");
    ASSERT_EQ(ClusterDefinitionFiles::Read(path, mEngine), 0);
    std::vector<int> xs, ys;
    ASSERT_EQ(mEngine.GetConvexHull(4, 0, 1, xs, ys), 0);
    EXPECT_EQ(xs, (std::vector<int>{0, 10, 10}));
}

TEST_F(ClusterDefinitionFilesTest, NoBoundariesGiveAnEmptyFile) {
    // The file starts out with text, so the empty result shows the old contents were replaced and
    // not kept.
    const std::string path = WriteText("empty.mcf", "old text");
    ASSERT_TRUE(WriteFile(path, "T1"));
    EXPECT_EQ(ReadText(path), "");
}

// Round trip through the menu commands. An empty data name must still give a quoted, empty name
// field, and opening must reclassify the spikes as well as restore the lines.
TEST_F(ClusterDefinitionFilesTest, SavedBoundariesReadBackAndReclassify) {
    LoadSpikes();
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine("-SetClusterBoundary", 2, 0, 32768, -32768)), 0);
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine("-SetClusterBoundary", 5, 1, 10, -10)), 0);
    mEngine.ReclassifyAllSpikes();
    // Cluster 2's range covers features from -32768 to 32768, so the 20 records should put spikes
    // in it. The test needs a nonzero count to prove the restore.
    const int savedInTwo = Count(2);
    ASSERT_GT(savedInTwo, 0);
    const auto saved = AllLines();
    Ostrevant3DBase::mDataName = "";
    const std::string path = mDir.File("round.mcf");
    mPrompts.QueuePath(path);
    ASSERT_TRUE(ClusterDefinitionFiles::SaveClusterFile());
    EXPECT_NE(ReadText(path).find("\"\" 2"), std::string::npos) << "empty name field";

    mEngine.DeleteAllClusters();
    // Reclassifying with no boundaries empties cluster 2. A nonzero count after opening can then
    // come only from the file.
    mEngine.ReclassifyAllSpikes();
    ASSERT_EQ(Count(2), 0);
    mPrompts.QueuePath(path);
    ASSERT_TRUE(ClusterDefinitionFiles::OpenClusterFile());
    EXPECT_EQ(AllLines(), saved);
    EXPECT_EQ(Count(2), savedInTwo) << "the spikes are reclassified by the boundaries read";
}

TEST_F(ClusterDefinitionFilesTest, UndoAfterOpeningBringsBackClustersWithoutBoundaries) {
    // Clusters 1 and 3 as KlustaKwik or timestamp files leave them: spikes, no boundaries.
    LoadSpikes();
    std::uint8_t* records = mData.GetRecordBuffer();
    // Cell numbers are bit masks, one bit per cluster. Even records get 1 (bit 0, cluster 1) and
    // odd records get 4 (bit 2, cluster 3), so each cluster holds 10 spikes.
    for (int r = 0; r < 20; ++r) SpikeRecord::SetCellNumber(records + r * 112, r % 2 == 0 ? 1u : 4u);
    mEngine.DefineClustersFromSpikes();
    mEngine.CountAllClusterSpikes();
    ASSERT_EQ(Count(1), 10);
    std::vector<std::uint32_t> masks;
    // Keeps every record's mask so the undo can be checked record by record.
    for (int r = 0; r < 20; ++r) masks.push_back(SpikeRecord::CellNumber(records + r * 112));

    const std::string clusterFile = WriteText("other.mcf", RangeLine("-SetClusterBoundary", 2, 0, 5, -5) + "\r\n");
    std::string assignments = "2\n";
    // The first line is 2, then one label per record: the first two records get 2 and the other 18
    // get 3.
    for (int r = 0; r < 20; ++r) assignments += r < 2 ? "2\n" : "3\n";
    const std::string kkFile = WriteText("other.clu.1", assignments);
    for (const std::string& path : {clusterFile, kkFile}) {
        SCOPED_TRACE(path);
        mPrompts.Clear();
        mPrompts.QueuePath(path);
        ASSERT_TRUE(ClusterDefinitionFiles::OpenClusterFile());
        // With the assignment file, cluster 1 ends up with the two records labelled 2. With the
        // boundary file, clusters 1 and 3 have no boundaries, so reclassifying leaves cluster 1
        // empty.
        ASSERT_EQ(Count(1), path == kkFile ? 2 : 0);

        // The undo must bring back both clusters with 10 spikes each and every record's original
        // mask. It must also drop cluster 2, which only the opened file defined.
        Ostrevant3DBase::RestoreUndoSnapshot();
        mEngine.CountClusterSpikes(0);
        EXPECT_EQ(Count(1), 10);
        EXPECT_EQ(Count(3), 10);
        EXPECT_EQ(Count(0), 0);
        EXPECT_FALSE(mEngine.IsClusterDefined(2));
        for (int r = 0; r < 20; ++r) EXPECT_EQ(SpikeRecord::CellNumber(records + r * 112), masks[r]) << r;
    }
}

// The question lists the clusters without boundaries. One cluster is singular, two are joined by
// "and", and three or more take commas before the final "and".
TEST_F(ClusterDefinitionFilesTest, SavingSaysWhichClustersTheFileCannotRestore) {
    struct Case {
        std::vector<int> boundaryless;   // defined clusters without boundaries
        std::string says;                // the start of the question; empty when none is asked
    };
    const Case cases[] = {
        {{}, ""},
        {{4}, "Cluster 4 has no boundaries, so this cluster file cannot restore it."},
        {{4, 9}, "Clusters 4 and 9 have no boundaries, so this cluster file cannot restore them."},
        {{3, 4, 32}, "Clusters 3, 4 and 32 have no boundaries, so this cluster file cannot restore them."},
    };
    LoadSpikes();
    std::uint8_t* records = mData.GetRecordBuffer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        mEngine.DeleteAllClusters();
        // Cluster 1 always has a range, so it never appears in the list.
        ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine("-SetClusterBoundary", 1, 0, 5, -5)), 0);
        // Clusters made of spikes alone, as KlustaKwik makes them; a hull without
        // vertices restores nothing either.
        for (int r = 0; r < 20; ++r) {
            // Records are dealt round-robin among the listed clusters. Cluster 32 uses bit 31, the
            // top bit of the mask, and 0 leaves a record in no cluster.
            const int cluster = c.boundaryless.empty() ? 0 : c.boundaryless[r % c.boundaryless.size()];
            SpikeRecord::SetCellNumber(records + r * 112, cluster == 0 ? 0u : 1u << (cluster - 1));
        }
        mEngine.DefineClustersFromSpikes();
        // A hull without vertices on the first listed cluster must still count as no boundary.
        if (!c.boundaryless.empty()) mEngine.SetConvexHull(c.boundaryless[0], 0, 1, {}, {});
        EXPECT_EQ(ClusterDefinitionFiles::ClustersWithoutBoundaries(mEngine), c.boundaryless);

        for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
            mPrompts.Clear();
            const std::string path = mDir.File(std::string(answer == PromptAnswer::Yes ? "yes" : "no") +
                                               std::to_string(c.boundaryless.size()) + ".mcf");
            // The answer is queued before the path because this question comes before the file
            // chooser. When no question is asked, the queued answer is never used.
            mPrompts.QueueAnswer(answer);
            mPrompts.QueuePath(path);
            // Saving happens when there is no question or the answer is Yes. No returns false and
            // creates no file.
            const bool saves = c.says.empty() || answer == PromptAnswer::Yes;
            EXPECT_EQ(ClusterDefinitionFiles::SaveClusterFile(), saves);
            EXPECT_EQ(std::filesystem::exists(path), saves);
            if (c.says.empty()) {
                EXPECT_TRUE(mPrompts.Messages().empty());
                continue;
            }
            ASSERT_EQ(mPrompts.Messages().size(), 1u);
            EXPECT_EQ(mPrompts.History()[0].buttons, platform::PromptButtons::YesNo);
            // rfind at position 0 checks that the message starts with the expected sentence.
            EXPECT_EQ(mPrompts.Messages()[0].rfind(c.says, 0), 0u) << mPrompts.Messages()[0];
            EXPECT_NE(mPrompts.Messages()[0].find("Create All Boundaries from Assignments"), std::string::npos);
        }
    }
}

// Lines skipped here: a blank line, a comment, nonsense, a cluster number of 100 and a line padded
// past 4100 characters. The older -SetCluster keyword, the final line without a newline and the
// boundary already set on cluster 4 all remain, so reading adds to the engine and does not replace
// it.
TEST_F(ClusterDefinitionFilesTest, ReadingSkipsWhatIsNoBoundaryAndKeepsTheRest) {
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine("-SetClusterBoundary", 4, 7, 9, 1)), 0);
    const std::string overlong = RangeLine("-SetClusterBoundary", 6, 0, 1, 0) + std::string(4100, ' ');
    const std::string text = RangeLine("-SetCluster", 1, 3, 30, 3) + "\r\n\r\n# comment\r\nnonsense\n" +
                             RangeLine("-SetClusterBoundary", 100, 0, 1, 0) + "\n" + overlong + "\n" +
                             RangeLine("-SetClusterBoundary", 2, 0, 5, -5);
    ASSERT_EQ(ClusterDefinitionFiles::Read(WriteText("mixed.mcf", text), mEngine), StatusOk);
    EXPECT_EQ(AllLines(), (std::vector<std::string>{RangeLine("-SetClusterBoundary", 1, 3, 30, 3),
                                                    RangeLine("-SetClusterBoundary", 2, 0, 5, -5),
                                                    RangeLine("-SetClusterBoundary", 4, 7, 9, 1)}));
    // The overlong line is dropped whole, so cluster 6 gets no range even though its text starts
    // out valid.
    EXPECT_FALSE(mEngine.IsClusterDefined(6));
    // A missing file fails instead of reading as empty.
    EXPECT_EQ(ClusterDefinitionFiles::Read(mDir.File("none.mcf"), mEngine), StatusFailed);
}

TEST_F(ClusterDefinitionFilesTest, OnlyARegularFileIsRead) {
    // A pipe without a writer would block the open; /dev/zero is one endless line.
    const std::string pipe = mDir.File("pipe.mcf");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A named pipe, an endless device and a directory all fail, and none of them defines a
    // cluster.
    for (const std::string& path : {pipe, std::string("/dev/zero"), mDir.Path().string()})
        EXPECT_EQ(ClusterDefinitionFiles::Read(path, mEngine), StatusFailed) << path;
    EXPECT_TRUE(AllLines().empty());
}

TEST_F(ClusterDefinitionFilesTest, OlderKeywordIsSavedInTheCurrentForm) {
    ASSERT_EQ(ClusterDefinitionFiles::Read(WriteText("old.mcf", RangeLine("-SetCluster", 1, 3, 30, 3)), mEngine),
              StatusOk);
    ASSERT_TRUE(mEngine.IsClusterDefined(1));
    // A line read with the old keyword is written back as -SetClusterBoundary, under the name
    // given here.
    EXPECT_EQ(ClusterDefinitionFiles::FileLines(mEngine, "N"),
              std::vector<std::string>{"-SetClusterBoundary \"N\" 1 \"Range 3 30 3 \""});
}

TEST_F(ClusterDefinitionFilesTest, ChosenNameDecidesTheReader) {
    using Kind = ClusterDefinitionFiles::FileKind;
    // In these cases the case-insensitive extension .mcf picks the definitions reader. "clu"
    // anywhere in the file name, in any case, picks the assignment reader, even in "Cluster.txt"
    // or "spikesclu". A directory named clu and the split letters "c.l.u" do not count, and
    // ".mcf.bak" is Other.
    const std::pair<const char*, Kind> cases[] = {
        {"/d/spikes.mcf", Kind::Definitions},          {"/d/SPIKES.McF", Kind::Definitions},
        {"/d/clusters.mcf", Kind::Definitions},        {"/d/spikes.clu.1", Kind::KlustaKwikClusters},
        {"/d/SPIKES.Clu.12", Kind::KlustaKwikClusters}, {"/d/spikes.clu", Kind::KlustaKwikClusters},
        {"/d/Cluster.txt", Kind::KlustaKwikClusters},  {"/d/cluster1.mtt", Kind::KlustaKwikClusters},
        {"/d/spikesclu", Kind::KlustaKwikClusters},    {"/d/spikes.clu.bak", Kind::KlustaKwikClusters},
        {"/d/spikes.txt", Kind::Other},                {"/clu/spikes.txt", Kind::Other},
        {"/d/spikes.mcf.bak", Kind::Other},            {"/d/c.l.u", Kind::Other},
    };
    for (const auto& [path, kind] : cases) EXPECT_EQ(ClusterDefinitionFiles::KindOf(path), kind) << path;
}

TEST_F(ClusterDefinitionFilesTest, KlustaKwikFilesGoToTheContainer) {
    const std::string needsData =
        "You must first open the corresponding spike file to apply these cluster assignments.";
    // Assignment files count as handled and give one message, because no spike file is loaded. A
    // plain .txt name is neither handled nor reported.
    const std::pair<const char*, bool> cases[] = {
        {"cells.clu.1", true}, {"cells.CLU", true}, {"cluster.txt", true}, {"other.txt", false}};
    for (const auto& [name, handed] : cases) {
        SCOPED_TRACE(name);
        mPrompts.Clear();
        mPrompts.QueuePath(WriteText(name, "1\n1\n"));
        EXPECT_EQ(ClusterDefinitionFiles::OpenClusterFile(), handed);
        EXPECT_EQ(mPrompts.Messages(), handed ? std::vector<std::string>{needsData} : std::vector<std::string>{});
    }
}

// The question and its buttons are those of a spike file's save; No writes nothing.
TEST_F(ClusterDefinitionFilesTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    // The path is queued before the answer because the overwrite question follows the chooser.
    // History()[1] is that question.
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine("-SetClusterBoundary", 1, 0, 5, -5)), 0);
    const std::string path = WriteText("a.mcf", "kept\r\n");
    const std::string question = "The file " + path + " exists.  Would you like to overwrite this file?";
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        mPrompts.Clear();
        mPrompts.QueuePath(path);
        mPrompts.QueueAnswer(answer);
        EXPECT_EQ(ClusterDefinitionFiles::SaveClusterFile(), answer == PromptAnswer::Yes);
        ASSERT_EQ(mPrompts.History().size(), 2u);
        EXPECT_EQ(mPrompts.History()[1].text, question);
        EXPECT_EQ(mPrompts.History()[1].buttons, platform::PromptButtons::YesNo);
        EXPECT_EQ(ReadText(path), answer == PromptAnswer::Yes ? "-SetClusterBoundary \"\" 1 \"Range 0 5 -5 \"\r\n"
                                                              : "kept\r\n");
    }
}

TEST_F(ClusterDefinitionFilesTest, CancelAndUnwritableFiles) {
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine("-SetClusterBoundary", 1, 0, 5, -5)), 0);
    // With no path queued, both commands act as cancelled: they return false and show no message.
    EXPECT_FALSE(ClusterDefinitionFiles::SaveClusterFile());
    EXPECT_FALSE(ClusterDefinitionFiles::OpenClusterFile());
    EXPECT_TRUE(mPrompts.Messages().empty());

    // The folder does not exist, so the save fails. The error names the full path at the start of
    // its message.
    mPrompts.QueuePath(mDir.File("missing/x.mcf"));
    EXPECT_FALSE(ClusterDefinitionFiles::SaveClusterFile());
    ASSERT_EQ(mPrompts.Messages().size(), 1u);
    EXPECT_EQ(mPrompts.Messages()[0].rfind("Error saving cluster file " + mDir.File("missing/x.mcf"), 0), 0u);
}

}  // namespace
