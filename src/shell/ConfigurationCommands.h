#pragma once
// ConfigurationCommands: the logic of File/Open Configuration and File/Save
// Configuration: the file chooser through the context's UserPrompts, then the
// context's configuration reader or writer. The main window's handlers call these
// and refresh nothing themselves. Stateless; user-interface thread only.

class ConfigurationCommands {
public:
    // Applies the chosen file on top of the current settings; false on Cancel or when
    // the file cannot be opened (nothing changes then, and nothing is shown).
    static bool OpenConfiguration();
    // Writes the settings to the chosen file (replacing it without a question); false
    // on Cancel, or when it cannot be written, which the user is told.
    static bool SaveConfiguration();
};
