/*
 * Searches a grid for a route by expanding the open node with the lowest f, which is the steps
 * taken plus the squared distance to the goal. CalcPath takes nodes off the head of the sorted
 * open list, asks the derived class about each neighbour inside the grid and hands the accepted
 * ones to GenerateSuccessor, which adds or improves their nodes. Expanded nodes move to the closed
 * list, while the path list only borrows nodes that the other two hold. Create has to come first,
 * since it makes the lists and sets the grid size.
 */
#include "engine/3d/AStar2D.h"

#include <new>

ENGINE_IMPLEMENT_ABSTRACT_CLASS(CAStar2D, CObject)

// Nodes are handed out from blocks that grow on demand, so a huge grid costs
// memory only for the cells a search actually touches.
struct CAStar2D::PoolBlock {
    PoolBlock* pNext;
    unsigned long nCount;
    // The nodes follow this header in the same allocation, so freeing the block frees them with
    // it.
    _NODE* Nodes() { return reinterpret_cast<_NODE*>(this + 1); }
};

namespace {
const unsigned long kMaxBlockNodes = 4096;
const unsigned long kMinBlockNodes = 64;
}  // namespace

CAStar2D::CAStar2D()
    : m_pMap(nullptr),
      m_nWidth(0),
      m_nHeight(0),
      m_plOpen(nullptr),
      m_plClosed(nullptr),
      m_plPath(nullptr),
      m_pFreeNodes(nullptr),
      m_pBlocks(nullptr),
      m_nGoalX(0),
      m_nGoalY(0) {}

CAStar2D::~CAStar2D() { CAStar2D::Release(); }

// The nodes go back first, while the table, the width and the blocks they live in still exist.
// Afterwards CalcPath returns 0 until the next Create.
void CAStar2D::Release() {
    if (m_plOpen) ReleaseNodes(m_plOpen);
    if (m_plClosed) ReleaseNodes(m_plClosed);
    delete m_plOpen;
    delete m_plClosed;
    delete m_plPath;
    m_plOpen = m_plClosed = m_plPath = nullptr;
    m_apCells.Free();
    FreePool();
}

int CAStar2D::Create(void* pMap, unsigned long nWidth, unsigned long nHeight) {
    // Must run before the new size is stored, because ReleaseNodes finds table cells through the
    // old width.
    Release();
    m_pMap = pMap;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_plOpen = new CTList<_NODE*>(8);
    m_plClosed = new CTList<_NODE*>(8);
    m_plPath = new CTList<_NODE*>(8);
    // Overflow-safe: the product is only formed once both sides are known small.
    if (nWidth && nHeight && nWidth <= MAX_TABLE_CELLS && nHeight <= MAX_TABLE_CELLS / nWidth) {
        // Without memory for the table the lists are searched instead.
        if (m_apCells.AppendCount(static_cast<int>(nWidth * nHeight)) < 0) m_apCells.Free();
    }
    return 1;
}

// No root is taken: from (0, 0) to (3, 4) gives 9 + 16 = 25, far above the 4 steps needed with
// diagonals, so the first path found need not be the shortest.
int CAStar2D::EstimateCostToGoal(unsigned long x, unsigned long y) const {
    long dx = static_cast<long>(m_nGoalX) - static_cast<long>(x);
    long dy = static_cast<long>(m_nGoalY) - static_cast<long>(y);
    return static_cast<int>(dx * dx + dy * dy);
}

CAStar2D::_NODE* CAStar2D::AllocNode() {
    if (!m_pFreeNodes) {
        unsigned long cells = m_nWidth * m_nHeight;
        // One node per cell, held between 64 and 4096: a 5 x 5 grid gets 64, 20 x 20 gets 400, and
        // 100 x 100 starts with 4096 and adds blocks as the search spreads.
        unsigned long n = cells < kMinBlockNodes ? kMinBlockNodes : (cells > kMaxBlockNodes ? kMaxBlockNodes : cells);
        void* mem = ::operator new(sizeof(PoolBlock) + sizeof(_NODE) * n, std::nothrow);
        if (!mem) return nullptr;
        PoolBlock* b = static_cast<PoolBlock*>(mem);
        b->pNext = m_pBlocks;
        b->nCount = n;
        m_pBlocks = b;
        _NODE* nodes = b->Nodes();
        for (unsigned long i = 0; i < n; ++i) {
            ::new (static_cast<void*>(&nodes[i])) _NODE();
            nodes[i].pNextFree = m_pFreeNodes;
            m_pFreeNodes = &nodes[i];
        }
    }
    _NODE* p = m_pFreeNodes;
    m_pFreeNodes = p->pNextFree;
    return p;
}

// Only the link is written and the other fields keep their old values, so whoever takes a node
// from AllocNode must fill it in.
void CAStar2D::FreeNode(_NODE* p) {
    p->pNextFree = m_pFreeNodes;
    m_pFreeNodes = p;
}

void CAStar2D::FreePool() {
    while (m_pBlocks) {
        PoolBlock* b = m_pBlocks;
        m_pBlocks = b->pNext;
        _NODE* nodes = b->Nodes();
        for (unsigned long i = 0; i < b->nCount; ++i) nodes[i].~_NODE();
        ::operator delete(static_cast<void*>(b));
    }
    m_pFreeNodes = nullptr;
}

void CAStar2D::ReleaseNodes(CTList<_NODE*>* pList) {
    _NODE** cells = m_apCells.GetCount() ? m_apCells.GetData() : nullptr;
    for (auto it = pList->Begin(); it.IsValid(); it.Next()) {
        // Clearing only the cells in use keeps a search on a big grid cheap.
        _NODE* n = it.Value();
        // The bounds test is for a start outside the grid, which has a node but no cell in the
        // table.
        if (cells && n->x < m_nWidth && n->y < m_nHeight) cells[static_cast<unsigned long>(n->y) * m_nWidth + n->x] = nullptr;
        FreeNode(it.Value());
    }
    pList->RemoveAll();
}

int CAStar2D::CalcPath(unsigned long nStartX, unsigned long nStartY, unsigned long nGoalX, unsigned long nGoalY,
                       int bDiagonal) {
    if (!m_plOpen) return 0;
    ReleaseNodes(m_plOpen);
    ReleaseNodes(m_plClosed);
    m_plPath->RemoveAll();
    m_nGoalX = nGoalX;
    m_nGoalY = nGoalY;

    _NODE* start = AllocNode();
    if (!start) return 0;
    start->x = static_cast<unsigned int>(nStartX);
    start->y = static_cast<unsigned int>(nStartY);
    start->g = 0;
    start->h = start->f = EstimateCostToGoal(nStartX, nStartY);
    start->pParent = nullptr;
    start->itClosed = CTList<_NODE*>::Iterator();
    start->itOpen = m_plOpen->Append(start);
    // A start outside the grid is never looked up: every neighbour tried lies inside.
    if (m_apCells.GetCount() && nStartX < m_nWidth && nStartY < m_nHeight)
        m_apCells[static_cast<int>(nStartY * m_nWidth + nStartX)] = start;

    static const int kStraight[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    static const int kDiagonal[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};

    while (m_plOpen->GetCount() > 0) {
        _NODE* node = m_plOpen->GetHead();
        m_plOpen->RemoveHead();
        node->itOpen = CTList<_NODE*>::Iterator();
        if (node->x == nGoalX && node->y == nGoalY) {
            // The node is in neither list at this point; the closed list takes it so that the next
            // ReleaseNodes returns it to the pool.
            node->itClosed = m_plClosed->Append(node);
            // Parents lead from the goal back to the start, so prepending gives walking order, and
            // the start is then dropped. A start equal to the goal yields 1 with an empty path.
            for (_NODE* p = node; p; p = p->pParent) m_plPath->Prepend(p);
            m_plPath->RemoveHead();
            return 1;
        }
        for (int pass = 0; pass < (bDiagonal ? 2 : 1); ++pass) {
            const int(*dirs)[2] = pass == 0 ? kStraight : kDiagonal;
            for (int d = 0; d < 4; ++d) {
                // Unsigned wrap-around takes x - 1 at 0 out of the grid.
                unsigned long nx = node->x + static_cast<unsigned long>(static_cast<long>(dirs[d][0]));
                unsigned long ny = node->y + static_cast<unsigned long>(static_cast<long>(dirs[d][1]));
                if (nx >= m_nWidth || ny >= m_nHeight) continue;
                if (!IsPassable(nx, ny, node->x, node->y)) continue;
                GenerateSuccessor(node, nx, ny);
            }
        }
        node->itClosed = m_plClosed->Append(node);
    }
    m_plPath->RemoveAll();
    return 0;
}

CAStar2D::_NODE* CAStar2D::FindNode(unsigned long x, unsigned long y) {
    if (m_apCells.GetCount()) return m_apCells[static_cast<int>(y * m_nWidth + x)];
    // A cell has at most one node, in one of the two lists.
    for (auto it = m_plOpen->Begin(); it.IsValid(); it.Next())
        if (it.Value()->x == x && it.Value()->y == y) return it.Value();
    for (auto it = m_plClosed->Begin(); it.IsValid(); it.Next())
        if (it.Value()->x == x && it.Value()->y == y) return it.Value();
    return nullptr;
}

void CAStar2D::GenerateSuccessor(_NODE* pNode, unsigned long x, unsigned long y) {
    unsigned int g = pNode->g + 1;
    _NODE* found = FindNode(x, y);
    bool inOpen = found && found->itOpen.IsValid();
    // Only a strictly cheaper route replaces an earlier one. The start has g 0, so it never gains
    // a parent and the chain ends there.
    if (found && g >= found->g) return;

    _NODE* n = found;
    if (!n) {
        n = AllocNode();
        // Running out of memory drops just this neighbour; the search goes on without it.
        if (!n) return;
        n->x = static_cast<unsigned int>(x);
        n->y = static_cast<unsigned int>(y);
        n->itOpen = n->itClosed = CTList<_NODE*>::Iterator();
        if (m_apCells.GetCount()) m_apCells[static_cast<int>(y * m_nWidth + x)] = n;
    }
    n->pParent = pNode;
    n->g = g;
    n->h = EstimateCostToGoal(x, y);
    n->f = static_cast<int>(n->g) + n->h;
    if (found && !inOpen) {
        // A closed node reached more cheaply is opened again, so that its neighbours are retried
        // with the lower g.
        m_plClosed->Remove(n->itClosed);
        n->itClosed = CTList<_NODE*>::Iterator();
    } else if (found) {
        // Its f has dropped, so it leaves its old place and is sorted in again below.
        m_plOpen->Remove(n->itOpen);
    }

    // Keeps the list in rising f with a newcomer behind its equals: 7 put into 5, 7, 9 lands
    // between 7 and 9.
    auto it = m_plOpen->Begin();
    while (it.IsValid() && it.Value()->f <= n->f) it.Next();
    n->itOpen = it.IsValid() ? m_plOpen->InsertBefore(it, n) : m_plOpen->Append(n);
}
