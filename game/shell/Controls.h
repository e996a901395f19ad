// CControls: the player's actions and the keys and pad buttons bound to
// them, read from and written to the configuration's key bindings. The
// controls screen and the key hints use it; it holds no state of its own
// beyond the configuration it works on (not owned).
//
// An action is one bound command ("+rhythmleft", "+rhythmright",
// "+action", "+start", "+pause"); "+rhythm", which older user files bind,
// counts as the left rhythm key. A key has one binding, so binding a key to
// an action takes it away from whatever it did before: the conflict is
// resolved by moving the key, and Bind says where it came from. Binding
// replaces the action's keys of the same kind (keyboard or pad) and keeps
// those of the other, so a player who rebinds on the keyboard keeps his pad.
#pragma once

#include "game/contest/ContestHost.h"

class CConfig;

class CControls {
public:
    // The same numbers as the key help's (CContestHost::KEYS_*).
    enum {
        ACTION_RHYTHM_LEFT = CContestHost::KEYS_RHYTHM_LEFT,
        ACTION_RHYTHM_RIGHT = CContestHost::KEYS_RHYTHM_RIGHT,
        ACTION_ACTION = CContestHost::KEYS_ACTION,
        ACTION_START = CContestHost::KEYS_START,
        ACTION_PAUSE = CContestHost::KEYS_PAUSE,
        ACTION_COUNT
    };
    // Keys listed per action at most.
    enum { MAX_KEYS = 12 };

    explicit CControls(CConfig* pConfig) : m_pConfig(pConfig) {}

    // The command bound for an action; null outside the table.
    static const char* StaticCommand(int nAction);
    // The language key of the action's name on the controls screen.
    static const char* StaticLabelKey(int nAction);
    // The action a bound command stands for, -1 for none.
    static int StaticActionOf(const char* szCommand);
    // How the screens write a key: the key-name table's name in capitals
    // for keys, a short glyph for pad buttons ("(A)", "(LB)", "(D-LEFT)").
    // Writes into szBuf (nSize > 0) and returns it; "" for code 0.
    static const char* StaticDisplayName(unsigned nKey, char* szBuf, unsigned nSize);

    // The keys bound to nAction in code order (keyboard keys before pad
    // buttons); returns how many were written to pOut (at most nMax).
    int GetKeys(int nAction, unsigned char* pOut, int nMax) const;
    // Binds nKey to nAction (see the overview). Returns the action the key
    // was taken from, -2 when it had another command or none, -1 when
    // nothing changed (the key was this action's already, or bad input).
    int Bind(int nAction, unsigned nKey);
    // Replaces every binding by those of pDefaults (the shipped settings).
    void CopyBindingsFrom(const CConfig* pDefaults);
    // "LEFT / RIGHT": the action's keys of one kind, pad buttons when bPad
    // (falling back to the other kind when it has none of that one), at
    // most nMaxKeys of them.
    const char* Describe(int nAction, int bPad, char* szBuf, unsigned nSize, int nMaxKeys = MAX_KEYS) const;
    // 1 when nKey starts an event: bound to "+start", or the up arrow while
    // no key at all is (a user file from before the start key was bound).
    int IsStartKey(unsigned nKey) const;

private:
    CConfig* m_pConfig;
};
