#pragma once

class ShellController;

// The shell's keys: Esc and Ctrl+F while it is laid out wide (it fills their slots with its own
// token), and the platform's back action.
class ShellKeys
{
public:
    explicit ShellKeys(ShellController &shell) : m_shell(shell) {}
    // Empties the slots that still hold the shell's handlers.
    ~ShellKeys();
    ShellKeys(const ShellKeys &) = delete;
    ShellKeys &operator=(const ShellKeys &) = delete;

    // Wide: the slots hold the shell's handlers; narrow: the shell lets go of them.
    void setWide(bool wide);

    // Esc leaves a text field, then pops the top page of the root navigator, then the inner one's.
    void escape();
    // Pops the root navigator's top page, or, over the shell alone, the inner navigator's.
    void back();

private:
    // Closes the newest menu or dialog of either navigator; false when none is open.
    bool closeOverlay();

    ShellController &m_shell;
};
