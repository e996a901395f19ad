// CAStar2D: A*-style path search on a rectangular grid. It knows nothing of
// the grid's contents: a derived class answers IsPassable for each step. Every
// step costs 1 and the estimate is the squared straight-line distance, so the
// search prefers cells nearer the goal over shorter paths. Nodes come from a
// pool owned by the search and stay valid until the next CalcPath or Release.
// A width x height table from cell to node finds a cell's node in one step;
// grids past MAX_TABLE_CELLS search the open and closed lists instead, with
// the same result.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/TArray.h"
#include "engine/core/TList.h"

class CAStar2D : public CObject {
    ENGINE_DECLARE_CLASS(CAStar2D)

public:
    // Largest grid (cells) that gets the cell table: 64 MB of pointers.
    enum : unsigned long { MAX_TABLE_CELLS = 8ul * 1024 * 1024 };

    struct _NODE {
        unsigned int x, y;
        unsigned int g;
        int h;
        int f;
        _NODE* pParent;
        CTList<_NODE*>::Iterator itClosed;
        CTList<_NODE*>::Iterator itOpen;
        _NODE* pNextFree;  // pool link while the node is unused
    };

    CAStar2D();
    ~CAStar2D() override;

    // Empties the lists and frees the lists and the node pool.
    void Release() override;
    // Step from (fromX, fromY) to the neighbouring cell (x, y) allowed?
    virtual int IsPassable(unsigned long x, unsigned long y, unsigned long fromX, unsigned long fromY) = 0;

    // Releases, stores the caller's map (not read here) and the grid size. Returns 1.
    int Create(void* pMap, unsigned long nWidth, unsigned long nHeight);
    // 1 when a path from start to goal exists; GetPath then holds it.
    int CalcPath(unsigned long nStartX, unsigned long nStartY, unsigned long nGoalX, unsigned long nGoalY,
                 int bDiagonal);
    // The cells after the start up to and including the goal; empty after a failed search.
    CTList<_NODE*>* GetPath() { return m_plPath; }

    void* GetMap() const { return m_pMap; }
    unsigned long GetWidth() const { return m_nWidth; }
    unsigned long GetHeight() const { return m_nHeight; }

protected:
    int EstimateCostToGoal(unsigned long x, unsigned long y) const;

private:
    void GenerateSuccessor(_NODE* pNode, unsigned long x, unsigned long y);
    // The node of a cell in the open or closed list, null when there is none.
    _NODE* FindNode(unsigned long x, unsigned long y);
    void ReleaseNodes(CTList<_NODE*>* pList);
    _NODE* AllocNode();
    void FreeNode(_NODE* p);
    void FreePool();

    void* m_pMap;
    unsigned long m_nWidth;
    unsigned long m_nHeight;
    CTList<_NODE*>* m_plOpen;
    CTList<_NODE*>* m_plClosed;
    CTList<_NODE*>* m_plPath;
    // Pool: blocks of nodes chained through their first node's pParent.
    _NODE* m_pFreeNodes;
    struct PoolBlock;
    PoolBlock* m_pBlocks;
    unsigned long m_nGoalX;
    unsigned long m_nGoalY;
    // Per cell (y * width + x): its node while it is in the open or closed
    // list, else null. Empty for grids past MAX_TABLE_CELLS.
    CTArray<_NODE*> m_apCells;
};
