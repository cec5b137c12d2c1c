/*
 * Runs FavoritesStore against real files in a temporary config folder and compares what toggle
 * returns, the list held in memory and the XML on disk. A store reads the file when it is built
 * and on reload, while a toggle goes back to the file under a lock, so most tests prepare the file
 * first and build the store after it. Further tests damage the file, block its folder or its lock,
 * and run several stores, threads and processes at once to show which of the three views changes
 * in each situation.
 */
#include <gtest/gtest.h>

#include "processor/FavoritesStore.h"
#include "processor/ScopedFileLock.h"
#include "tests/support/TestFolders.h"
#include "tests/support/Watchdog.h"

#include <atomic>
#include <future>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Points the favourites file at a fresh temporary config folder for each test.
class FavoritesStoreTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: configHome needs temp, and both the environment
    // variable and the file path need configHome. Moving one above what it uses would read a
    // member that is not built yet.
    morva::test::ScopedTemporaryFolder temp;
    const juce::File configHome = temp.getFolder().getChildFile ("config");
    const morva::test::ScopedEnvironmentVariable config { "XDG_CONFIG_HOME", configHome.getFullPathName() };
    // Spelt out here rather than asked of the store, so a store that moved its file elsewhere
    // would fail these tests.
    const juce::File file = configHome.getChildFile ("Zalvoro/MORVA/favorites.xml");

    // Creates the folder as well, because the fixture does not. A failing ASSERT returns from this
    // helper alone; the calling test is marked as failed but carries on.
    void writeFile (const juce::String& content)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (content));
    }

    // The ids as the file holds them, in order, duplicates kept.
    juce::StringArray idsInFile() const
    {
        // A missing or unparsable file gives a null root and so an empty list, the same answer as
        // a file without favourites. Tests that must tell these apart look at the file itself.
        juce::StringArray result;
        const auto root = juce::XmlDocument::parse (file);

        if (root != nullptr)
            for (const auto* child : root->getChildIterator())
                result.add (child->getStringAttribute ("id"));

        return result;
    }
};
} // namespace

TEST_F (FavoritesStoreTest, FirstToggleCreatesTheFileAndSecondEmptiesIt)
{
    FavoritesStore store;
    EXPECT_TRUE (store.getIds().isEmpty());
    EXPECT_FALSE (configHome.exists()) << "construction must create nothing";

    store.reload();
    EXPECT_FALSE (configHome.exists()) << "a reload must create nothing";

    EXPECT_TRUE (store.toggle ("ps_edb789b1"));
    EXPECT_TRUE (store.isFavorite ("ps_edb789b1"));
    ASSERT_TRUE (file.existsAsFile());

    // The raw text is checked besides the parsed tree, since parsing would hide the XML
    // declaration and the CR LF line ending.
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    const auto root = juce::XmlDocument::parse (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "MORVA_FAVORITES");
    ASSERT_EQ (root->getNumChildElements(), 1);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "Favorite");
    EXPECT_EQ (root->getChildElement (0)->getNumAttributes(), 1);
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("id"), "ps_edb789b1");

    // Taking out the last favourite keeps the file, with its root element and no children, instead
    // of deleting it.
    EXPECT_FALSE (store.toggle ("ps_edb789b1"));
    EXPECT_FALSE (store.isFavorite ("ps_edb789b1"));
    const auto emptied = juce::XmlDocument::parse (file);
    ASSERT_NE (emptied, nullptr);
    EXPECT_EQ (emptied->getTagName(), "MORVA_FAVORITES");
    EXPECT_EQ (emptied->getNumChildElements(), 0);

    // The lock lives beside the file, never in it.
    EXPECT_TRUE (FavoritesStore::getLockFile().existsAsFile());
    EXPECT_NE (FavoritesStore::getLockFile(), file);
    EXPECT_EQ (FavoritesStore::getLockFile().getParentDirectory(), file.getParentDirectory());
}

TEST_F (FavoritesStoreTest, LoadKeepsOnlyDistinctNonEmptyFavoriteChildren)
{
    struct Case
    {
        const char* name;
        const char* content;
        juce::StringArray expected;
    };

    // In the second case "a" and "b" count because the tag name is compared without regard to
    // case. "c" has the wrong tag, two elements have no id or an empty one, and "d" is dropped
    // because the attribute name must be exactly "id". The extra attribute on "e" does no harm.
    const Case cases[] = {
        { "duplicates", "<MORVA_FAVORITES><Favorite id=\"a\"/><Favorite id=\"b\"/><Favorite id=\"a\"/></MORVA_FAVORITES>", juce::StringArray ("a", "b") },
        { "tag case and strays",
          "<AnyRoot><FAVORITE id=\"a\"/><favorite id=\"b\"/><Other id=\"c\"/><Favorite/><Favorite id=\"\"/>"
          "<Favorite ID=\"d\"/>text<Favorite id=\"e\" extra=\"1\"/></AnyRoot>",
          juce::StringArray ("a", "b", "e") },
        { "ids compare exactly", "<R><Favorite id=\"ps_A\"/><Favorite id=\"ps_a\"/><Favorite id=\" ps_a\"/></R>", juce::StringArray ("ps_A", "ps_a", " ps_a") },
        { "direct children only", "<R><Group><Favorite id=\"x\"/></Group></R>", {} },
        { "not xml", "this is not xml <", {} },
        { "empty file", "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The file must be in place before the store is built, because construction is what loads
        // it here; there is no reload call.
        writeFile (c.content);
        FavoritesStore store;
        EXPECT_EQ (store.getIds(), c.expected);
    }
}

TEST_F (FavoritesStoreTest, ToggleRemovesEveryCopyAndKeepsOtherIdsInPlace)
{
    writeFile ("<MORVA_FAVORITES><Favorite id=\"unknown1\"/><Favorite id=\"ps_a\"/><Favorite id=\"unknown2\"/>"
               "<Favorite id=\"ps_a\"/><Favorite id=\"PS_B\"/></MORVA_FAVORITES>");
    FavoritesStore store;
    // The list in memory holds ps_a once, at its first place, although the file still has both
    // copies.
    EXPECT_EQ (store.getIds(), juce::StringArray ("unknown1", "ps_a", "unknown2", "PS_B"));

    // Both copies must leave the file. With one left behind, ps_a would be a favourite again at
    // the next load.
    EXPECT_FALSE (store.toggle ("ps_a"));
    EXPECT_EQ (idsInFile(), juce::StringArray ("unknown1", "unknown2", "PS_B"));

    // Ids compare exactly, so ps_b does not match PS_B: it is appended at the end and PS_B stays.
    EXPECT_TRUE (store.toggle ("ps_b"));
    EXPECT_EQ (idsInFile(), juce::StringArray ("unknown1", "unknown2", "PS_B", "ps_b"));
    EXPECT_EQ (store.getIds(), idsInFile());
}

TEST_F (FavoritesStoreTest, UnreadableFileEmptiesTheListAndIsReplacedByTheNextToggle)
{
    writeFile ("<MORVA_FAVORITES><Favorite id=\"ps_a\"/></MORVA_FAVORITES>");
    FavoritesStore store;
    ASSERT_TRUE (store.isFavorite ("ps_a"));

    // The root element is not closed, so the whole document fails to parse. The complete ps_a
    // element before the cut is not salvaged.
    writeFile ("<MORVA_FAVORITES><Favorite id=\"ps_a\"/>");   // cut short
    store.reload();
    EXPECT_TRUE (store.getIds().isEmpty());

    EXPECT_TRUE (store.toggle ("ps_b"));
    EXPECT_EQ (idsInFile(), juce::StringArray ("ps_b"));
}

TEST_F (FavoritesStoreTest, ADamagedFileIsKeptBesideItselfBeforeTheFirstWriteOverIt)
{
    const juce::String damaged ("<MORVA_FAVORITES><Favorite id=\"ps_a\"/><Favorite id=\"ps_b\"/><Fav");
    writeFile (damaged);
    FavoritesStore store;
    EXPECT_TRUE (store.getIds().isEmpty()) << "it reads as empty, as before";
    EXPECT_EQ (file.loadFileAsString(), damaged) << "reading changes nothing";

    EXPECT_TRUE (store.toggle ("ps_c"));
    EXPECT_EQ (idsInFile(), juce::StringArray ("ps_c"));
    // The part of the name after "damaged-" is left open, so the test relies on the number of kept
    // copies and their content.
    const auto kept = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "favorites.xml.damaged-*");
    ASSERT_EQ (kept.size(), 1);
    EXPECT_EQ (kept[0].loadFileAsString(), damaged);

    // The file written over it reads: later writes keep nothing more.
    EXPECT_TRUE (store.toggle ("ps_d"));
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "favorites.xml.damaged-*").size(), 1);

    // A second damage, later, is kept beside the first one.
    writeFile ("not xml at all");
    // The store still has ps_c and ps_d in memory, but the toggle starts from what the file now
    // yields, which is nothing. That is why ps_e stands alone afterwards.
    EXPECT_TRUE (store.toggle ("ps_e"));
    EXPECT_EQ (idsInFile(), juce::StringArray ("ps_e"));
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "favorites.xml.damaged-*").size(), 2);
}

TEST_F (FavoritesStoreTest, UnwritableFileKeepsTheChangeInMemoryOnly)
{
    // A folder with content where the file should be: nothing can be read or written.
    ASSERT_TRUE (file.getChildFile ("content").create());
    FavoritesStore store;
    EXPECT_TRUE (store.getIds().isEmpty());

    // The result reports the new state in memory even though nothing reached the disk.
    EXPECT_TRUE (store.toggle ("ps_a"));
    EXPECT_TRUE (store.isFavorite ("ps_a"));
    EXPECT_TRUE (file.isDirectory());

    // A reload replaces the list with what can be read, so the unsaved change is gone.
    store.reload();
    EXPECT_FALSE (store.isFavorite ("ps_a"));
}

TEST_F (FavoritesStoreTest, AFolderThatCannotBeMadeKeepsTheChangeInMemoryOnly)
{
    // A file where the vendor folder should be: the favourites folder can never be created.
    ASSERT_TRUE (configHome.createDirectory());
    ASSERT_TRUE (configHome.getChildFile ("Zalvoro").create());
    FavoritesStore store;

    EXPECT_TRUE (store.toggle ("ps_a"));
    EXPECT_TRUE (store.isFavorite ("ps_a"));
    // With no file to go back to, toggles build on the list in memory: ps_a on, ps_a off, ps_b on
    // leaves just ps_b.
    EXPECT_FALSE (store.toggle ("ps_a"));
    EXPECT_TRUE (store.toggle ("ps_b"));
    EXPECT_EQ (store.getIds(), juce::StringArray ("ps_b"));
    EXPECT_FALSE (file.getParentDirectory().exists());

    store.reload();
    EXPECT_TRUE (store.getIds().isEmpty());
}

TEST_F (FavoritesStoreTest, WithoutTheLockTheFileAndListStayAlone)
{
    writeFile ("<MORVA_FAVORITES><Favorite id=\"ps_a\"/></MORVA_FAVORITES>");
    FavoritesStore store;
    ASSERT_TRUE (store.isFavorite ("ps_a"));

    // A folder in the lock file's place cannot be locked.
    ASSERT_TRUE (FavoritesStore::getLockFile().deleteFile());
    ASSERT_TRUE (FavoritesStore::getLockFile().createDirectory());
    // The file now says ps_c while the list says ps_a, so a read or a write made without the lock
    // would show up in the checks below.
    writeFile ("<MORVA_FAVORITES><Favorite id=\"ps_c\"/></MORVA_FAVORITES>");
    const auto before = file.loadFileAsString();

    store.reload();
    // Failing to get the lock leaves the list as it was, unlike an unreadable file, which empties
    // it.
    EXPECT_EQ (store.getIds(), juce::StringArray ("ps_a"));

    // The result is the state after the call, not whether something changed: ps_a stays a
    // favourite and gives true, ps_b stays absent and gives false.
    EXPECT_TRUE (store.toggle ("ps_a"));
    EXPECT_FALSE (store.toggle ("ps_b"));
    EXPECT_EQ (store.getIds(), juce::StringArray ("ps_a"));
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST_F (FavoritesStoreTest, EmptyIdIsNeverAFavorite)
{
    FavoritesStore store;
    EXPECT_FALSE (store.toggle (""));
    EXPECT_FALSE (store.isFavorite (""));
    EXPECT_FALSE (file.exists());
}

TEST_F (FavoritesStoreTest, SecondInstanceSeesTheFirstOnesChange)
{
    // Both stores are built before the file exists, so both start out empty.
    FavoritesStore first, second;
    EXPECT_TRUE (first.toggle ("ps_a"));
    // The second store takes in ps_a from the file before it appends ps_b; writing from its own
    // empty list would have lost ps_a. The first store learns of ps_b at its reload.
    EXPECT_TRUE (second.toggle ("ps_b"));

    EXPECT_EQ (second.getIds(), juce::StringArray ("ps_a", "ps_b"));
    EXPECT_EQ (first.getIds(), juce::StringArray ("ps_a"));
    first.reload();
    EXPECT_EQ (first.getIds(), juce::StringArray ("ps_a", "ps_b"));
}

TEST_F (FavoritesStoreTest, ToggleWaitsWhileAnotherHolderHasTheLock)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Declared outside the block on purpose. The future of std::async waits in its destructor for
    // the task, and the task waits for the lock, so a future destroyed before the lock is released
    // would hang the test.
    std::future<bool> toggled;

    {
        const ScopedFileLock held (FavoritesStore::getLockFile());
        ASSERT_TRUE (held.isLocked());

        toggled = std::async (std::launch::async, [] { FavoritesStore store; return store.toggle ("ps_a"); });
        // A timeout means that the toggle has not finished while the lock is held. A slow machine
        // can only make the wait longer, so it cannot break this check.
        EXPECT_EQ (toggled.wait_for (std::chrono::milliseconds (200)), std::future_status::timeout);
        EXPECT_FALSE (file.exists());
    }

    EXPECT_TRUE (toggled.get());
    EXPECT_EQ (idsInFile(), juce::StringArray ("ps_a"));
}

namespace
{
constexpr int idsPerWorker = 3;
constexpr int rounds = 15;   // odd: every id of a worker ends up a favourite, except its last

// The worker's number is part of the id, as in "w3_0", so no two workers toggle the same id and
// each can predict its own results.
juce::String workerId (int worker, int index) { return "w" + juce::String (worker) + "_" + juce::String (index); }

// Toggles the worker's own ids round after round; the last id is toggled twice a round so it
// ends up absent. Returns the number of toggles whose result was wrong: a toggle that lost
// another worker's write, or whose own write was lost, shows up here or in the final file.
int runWorker (int worker)
{
    FavoritesStore store;
    int wrong = 0;

    for (int round = 0; round < rounds; ++round)
    {
        for (int i = 0; i < idsPerWorker; ++i)
        {
            const auto id = workerId (worker, i);
            // Read from this store's memory, which is reliable for the worker's own ids because
            // nobody else changes them.
            const bool expected = ! store.isFavorite (id);

            if (store.toggle (id) != expected)
                ++wrong;

            // The second toggle must undo the first. For an absent last id, expected is true, the
            // first toggle gives true and the second must give false; getting true again counts as
            // wrong.
            if (i == idsPerWorker - 1 && store.toggle (id) == expected)
                ++wrong;
        }
    }

    return wrong;
}
} // namespace

TEST_F (FavoritesStoreTest, ConcurrentProcessesAndStoresLoseNoToggle)
{
    constexpr int numProcesses = 3;
    constexpr int numThreads = 2;
    std::vector<pid_t> children;

    for (int p = 0; p < numProcesses; ++p)
    {
        // The processes are forked before the threads are started, because a child inherits just
        // the forking thread and a mutex held by another thread would stay locked in it.
        const pid_t pid = fork();
        ASSERT_GE (pid, 0);

        // An exit status keeps 8 bits, so a count of 256 would read as 0, a success. The cap of
        // 100 rules that out; a worker makes 15 * 4 = 60 toggles at most.
        if (pid == 0)
            _exit (std::min (runWorker (p), 100));   // _exit: the parent's clean-up must not run here

        children.push_back (pid);
    }

    std::atomic<int> wrongInThreads { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([t, &wrongInThreads] { wrongInThreads += runWorker (numProcesses + t); });

    for (auto& thread : threads)
        thread.join();

    for (auto pid : children)
    {
        int status = 0;
        // Each child is waited for before the file is read, and WIFEXITED comes first because a
        // child killed by a signal has no exit status to compare.
        ASSERT_EQ (waitpid (pid, &status, 0), pid);
        ASSERT_TRUE (WIFEXITED (status));
        EXPECT_EQ (WEXITSTATUS (status), 0) << "wrong toggle results in a child process";
    }

    EXPECT_EQ (wrongInThreads.load(), 0);

    juce::StringArray expected;

    // Five workers with two lasting ids each give ten expected favourites; the last id of each
    // worker is left out because it ends up absent.
    for (int w = 0; w < numProcesses + numThreads; ++w)
        for (int i = 0; i < idsPerWorker - 1; ++i)
            expected.add (workerId (w, i));

    // The order in the file depends on which worker got the lock first, so both lists are sorted
    // before they are compared.
    auto inFile = idsInFile();
    inFile.sort (false);
    expected.sort (false);
    EXPECT_EQ (inFile.joinIntoString (" "), expected.joinIntoString (" "));

    // Only the favourites file and its lock remain: every temporary file was renamed into place.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (FavoritesStoreTest, FuzzSeedCorpusReadsAndWritesBackWithoutFaults)
{
    // The seed files of the favourites fuzzer: written files, hand edits and damaged ones.
    const auto seeds = juce::File (MORVA_TEST_CORPUS_DIR).getChildFile ("favorites").findChildFiles (juce::File::findFiles, false, "*.xml");
    // Without this, a wrong folder or an empty one would pass, as the loop would run no checks.
    ASSERT_FALSE (seeds.isEmpty());
    for (const auto& seed : seeds)
    {
        SCOPED_TRACE (seed.getFileName());
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (seed.copyFileTo (file));
        const morva::test::Watchdog watchdog (seed.getFileName());
        FavoritesStore store;
        auto expected = store.getIds();
        // An id whose first index is its own position has no earlier copy, so this proves the list
        // distinct as well as free of empty ids.
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_TRUE (expected[i].isNotEmpty() && expected.indexOf (expected[i]) == i) << expected[i];

        // A seed may already hold this id, so the result decides whether it is expected at the end
        // of the list or gone from it.
        if (store.toggle ("ps_017e29f5"))
            expected.add ("ps_017e29f5");
        else
            expected.removeString ("ps_017e29f5");
        // A new store reads the file afresh, so this compares what was written, not what the first
        // store remembers.
        EXPECT_EQ (FavoritesStore().getIds(), expected);
    }
}
