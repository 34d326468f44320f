#pragma once
// The wizard's Save: a document file holding the collected values, in the document's own archive
// layout with the wizard's groups in place. It ends after the MAb block, without the program's motor
// words, so opening it derives the motor from its Cn030: the motor the wizard chose. The file is
// written beside its target and renamed over it, so a failed write leaves an older file whole.
#include <string>

class CKeloServoDoc;
class CollectedSet;

// The archive bytes. The document is left as it was.
std::string WizardSaveBytes(CKeloServoDoc& doc, const CollectedSet& set);
// Writes them to path; false with the reason in *error.
bool WriteWizardDocument(const std::string& path, CKeloServoDoc& doc, const CollectedSet& set,
                         std::string* error = nullptr);
