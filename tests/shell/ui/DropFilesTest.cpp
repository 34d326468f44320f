// Parameter files dropped on the main window from a file manager open as File > Open opens them:
// the save question first, a file that is no parameter file refused with the usual message, several
// files in turn.
#include "ShellUiFixture.h"

#include "controls/Beep.h"
#include "tests/support/Screenshot.h"

#include <QCoreApplication>

#include <filesystem>

namespace {

// Fixture for the drop tests: file paths under the test tree's home folder, the active document,
// the active child window's title and the recent-file list.
struct DroppedFiles : ShellUiFixture {
    std::string Home(const std::string& name) const { return tree.Path("home") + "/" + name; }
    CKeloServoDocument* Doc() const { return app->ActiveDocument(); }
    // A parameter file whose Cn002 holds `value`.
    std::string ParameterFile(const std::string& name, int value) {
        // Saves the active document with Cn002 set to `value`, then puts the kept value back, so
        // the file on disk holds `value` while the open document shows its own Cn002 again.
        const int kept = Doc()->Value(DocCn, 2);
        Doc()->Value(DocCn, 2) = value;
        // A failed save is recorded as a failure, but the path is still returned so the test goes
        // on.
        EXPECT_TRUE(Doc()->OnSaveDocument(Home(name)));
        Doc()->Value(DocCn, 2) = kept;
        return Home(name);
    }
    std::string ChildTitle() const { return Frame()->MDIGetActive()->GetWindowText(); }
    std::vector<std::string> RecentFiles() const {
        std::vector<std::string> files;
        // Copies the recent-file list in its own order; the tests expect the most recently opened
        // file first.
        for (int i = 0; i < app->RecentFiles->Count(); ++i)
            files.push_back((*app->RecentFiles)[i]);
        return files;
    }
};

TEST_F(DroppedFiles, AParameterFileDroppedOnTheDocumentWindowOpensAsOpenOpensIt) {
    ASSERT_TRUE(StartApp());
    const std::string file = ParameterFile("dropped.zpf", 31);
    // Cleared so that only the messages the drop brings are counted.
    messages.Clear();
    CKeloServoDocument* before = Doc();
    ui::Screenshot(*Frame(), "drop-before");

    // The drop's result is the action the window accepted.
    EXPECT_EQ(DropOnMainWindow({file}), Qt::CopyAction) << "taken as a copy: the file manager keeps it";
    // A new document object replaces the start-up one, as after Open.
    EXPECT_NE(Doc(), before);
    EXPECT_EQ(Doc()->Value(DocCn, 2), 31);
    EXPECT_EQ(Frame()->StoredPath(), file);
    EXPECT_EQ(ChildTitle(), "dropped.zpf");
    EXPECT_EQ(AfxGetDocManager().GetOpenDocumentCount(), 1) << "the previous document window is closed";
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{file});
    EXPECT_NE(View()->EditorWindow, nullptr) << "the editor shows the file, as after Open";
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(std::filesystem::exists(file));
    ui::Screenshot(*Frame(), "drop-opened");
    ui::Screenshot(*View()->EditorWindow, "drop-opened-editor");

    // The tool bar and the status bar are the main window's too.
    EXPECT_EQ(DropOnMainWindow({ParameterFile("again.zpf", 32)}, &Frame()->m_wndStatusBar), Qt::CopyAction);
    // Cn002 now reads 32: the drop on the status bar opened the second file.
    EXPECT_EQ(Doc()->Value(DocCn, 2), 32);
}

TEST_F(DroppedFiles, SeveralFilesOpenInTurnAndWhatIsNoParameterFileIsRefusedWithTheUsualMessage) {
    ASSERT_TRUE(StartApp());
    const std::string first = ParameterFile("first.zpf", 11);
    const std::string second = ParameterFile("second.zpf", 12);
    const std::string notes = Home("notes.txt");
    WriteBytes(notes, "not a parameter file");
    messages.Clear();

    // A folder with the parameter extension: the name alone does not make it openable, so it is
    // refused like the text file.
    std::filesystem::create_directory(Home("folder.zpf"));
    EXPECT_EQ(DropOnMainWindow({first, notes, Home("folder.zpf"), second}), Qt::CopyAction);
    // The refusals do not end the drop: the files after them still open.
    ASSERT_EQ(messages.Shown().size(), 2u) << "one refusal each for the text file and the folder";
    EXPECT_EQ(messages.Shown()[0].text, "Unexpected file format.");
    EXPECT_EQ(Doc()->Value(DocCn, 2), 12) << "the last file is the one shown";
    EXPECT_EQ(ChildTitle(), "second.zpf");
    EXPECT_EQ(AfxGetDocManager().GetOpenDocumentCount(), 1);
    // Neither the text file nor the folder enters the recent list.
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{second, first})) << "each opened in turn";
    EXPECT_EQ(ReadBytes(notes), "not a parameter file");
}

TEST_F(DroppedFiles, AChangedDocumentIsAskedAboutOnceAndItsCancelEndsTheDrop) {
    ASSERT_TRUE(StartApp());
    const std::string first = ParameterFile("first.zpf", 21);
    const std::string second = ParameterFile("second.zpf", 22);
    // A changed value marked as modified makes the drop ask the save question.
    Doc()->Value(DocCn, 2) = 5;
    Doc()->SetModifiedFlag();
    CKeloServoDocument* edited = Doc();
    messages.Clear();

    // Cancel at the question: neither dropped file opens and the edited document stays as it was.
    messages.Answer(IDCANCEL);
    DropOnMainWindow({first, second});
    ASSERT_EQ(messages.Shown().size(), 1u) << "one question, then nothing";
    EXPECT_EQ(messages.Shown()[0].text, "The parameter content has changed, do you want to save it?");
    EXPECT_EQ(messages.Shown()[0].type & MB_TYPEMASK, unsigned(MB_YESNOCANCEL));
    EXPECT_EQ(Doc(), edited);
    EXPECT_EQ(Doc()->Value(DocCn, 2), 5);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(RecentFiles().empty());

    // Yes saves the edits where the user says, then the files open; the second finds nothing to ask.
    messages.Clear();
    // Yes leads to Save As, whose file dialog is answered with edited.zpf; only the question is
    // counted as shown.
    messages.Answer(IDYES);
    messages.AnswerFile(Home("edited.zpf"));
    DropOnMainWindow({first, second});
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(Doc()->Value(DocCn, 2), 22);
    EXPECT_EQ(ChildTitle(), "second.zpf");
    ASSERT_TRUE(std::filesystem::exists(Home("edited.zpf")));
    messages.Clear();
    // Opening the saved file shows Cn002 as 5, so the edits were written before the dropped files
    // replaced them.
    DropOnMainWindow({Home("edited.zpf")});
    EXPECT_EQ(Doc()->Value(DocCn, 2), 5) << "the edits were saved first";
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(DroppedFiles, WhatCarriesNoLocalFileIsNotTaken) {
    ASSERT_TRUE(StartApp());
    CKeloServoDocument* before = Doc();
    QWidget* top = Frame()->GetWidget();
    // The centre of the view in the top window's coordinates, since the event is sent to the top
    // window's handle.
    const QPoint at = View()->GetWidget()->mapTo(top, View()->GetWidget()->rect().center());
    for (const bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "a web address" : "text");
        QMimeData data;
        if (remote)
            data.setUrls({QUrl("https://example.invalid/file.zpf")});
        else
            data.setText("file.zpf");
        // A drag carrying plain text or a non-local address; not accepted at enter, so no drop can
        // follow.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(top->windowHandle(), &enter);
        EXPECT_FALSE(enter.isAccepted());
    }
    // No document was opened or replaced.
    EXPECT_EQ(Doc(), before);
}

} // namespace
