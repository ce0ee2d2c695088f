#!/usr/bin/env python3
"""Lists the routines and screens declared under src/ that the program's own code never calls.

A review aid, not a check: it prints and always exits 0. For each function declared in a header of src/ it
counts the places in src/ that name it as a call, a member pointer or a member access, leaving out the
declaration itself and the definitions; a name with no such place is listed, split into "only the tests use
it" and "nothing uses it". A screen (a class deriving from a form, dialog or widget) is listed when nothing in
src/ outside its own files names the class.

It works on names, not on a compiler's view: a routine whose name is also used by another class counts as
reached, and overrides, constructors, operators and Qt's event handlers are left out. Read the list as leads.

  scripts/unreached.py            # the whole of src/
  scripts/unreached.py src/nfce   # one subsystem's declarations (uses still looked for in all of src/)
"""
import os
import re
import sys

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(RAIZ, "src")
TESTS = os.path.join(RAIZ, "tests")

PALAVRAS = {
    "if", "for", "while", "switch", "return", "sizeof", "decltype", "static_assert", "alignof", "catch",
    "operator", "defined", "noexcept", "explicit", "requires", "throw", "new", "delete", "Q_OBJECT",
    "Q_PROPERTY", "Q_DECLARE_METATYPE", "Q_ENUM", "emit", "signals", "slots",
}
# Qt's and the form base's handlers, called by the framework.
DO_QUADRO = re.compile(r"(Event|event|eventFilter|sizeHint|minimumSizeHint|paintEvent|previewKey)$")

DECLARACAO = re.compile(
    r"^\s*(?:(?:virtual|static|inline|constexpr|friend|explicit|\[\[nodiscard\]\])\s+)*"
    r"(?:[\w:<>,\*&\s]+?[\s\*&])?(~?\w+)\s*\(([^;{}]*)\)\s*(?:const)?\s*(?:noexcept)?\s*(override|final)?"
    r"\s*(?:=\s*(?:0|default|delete))?\s*[;{]"
)
CLASSE = re.compile(r"^\s*(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{]+)\{?")
TELA_BASE = re.compile(r"\b(ui::Form|Form|QDialog|QWidget|QMainWindow|QFrame)\b")


def arquivos(pasta, fins):
    for raiz, _, nomes in os.walk(pasta):
        for n in sorted(nomes):
            if n.endswith(fins):
                yield os.path.join(raiz, n)


def le(caminho):
    with open(caminho, encoding="utf-8", errors="replace") as f:
        return f.read()


def sem_comentarios(texto):
    texto = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), texto, flags=re.S)
    return re.sub(r"//[^\n]*", "", texto)


def declaracoes(cabecalho):
    """(name, class, line) of the functions a header declares, without overrides and framework handlers."""
    r = []
    classe = None
    profundidade_classe = None
    profundidade = 0
    for i, linha in enumerate(sem_comentarios(le(cabecalho)).split("\n"), 1):
        m = CLASSE.match(linha)
        if m and not linha.rstrip().endswith(";"):
            classe, profundidade_classe = m.group(1), profundidade
        elif re.match(r"^\s*(?:class|struct)\s+(\w+)\s*(?:final\s*)?\{", linha):
            classe = re.match(r"^\s*(?:class|struct)\s+(\w+)", linha).group(1)
            profundidade_classe = profundidade
        d = DECLARACAO.match(linha)
        if d and profundidade <= (profundidade_classe + 1 if classe else 1):
            nome, sobrepoe = d.group(1), d.group(3)
            if (nome not in PALAVRAS and not nome.startswith("~") and nome != classe and not sobrepoe
                    and not DO_QUADRO.search(nome) and not nome.isupper()):
                r.append((nome, classe, i))
        profundidade += linha.count("{") - linha.count("}")
        if classe is not None and profundidade <= profundidade_classe:
            classe = profundidade_classe = None
    return r


def indice(textos):
    """word -> the (file, line) places it appears in, so each name is looked for only where it is."""
    r = {}
    for caminho, linhas in textos.items():
        for i, linha in enumerate(linhas, 1):
            for palavra in set(re.findall(r"\w+", linha)):
                r.setdefault(palavra, []).append((caminho, i))
    return r


def usos(nome, textos, ind, ignora):
    """Places of `textos` that call, point at or access `nome`, outside the places listed in `ignora`."""
    uso = re.compile(r"(?:\b%s\s*\(|&\s*[\w:]*\b%s\b|(?:\.|->)%s\b|\b%s\b\s*[,)}]|=\s*%s\b)" % ((re.escape(nome),) * 5))
    definicao = re.compile(r"^\s*(?:[\w:<>,\*&\s]+?[\s\*&])?(?:\w+::)+%s\s*\(" % re.escape(nome))
    achados = []
    for caminho, i in ind.get(nome, ()):
        linha = textos[caminho][i - 1]
        if (caminho, i) in ignora or not uso.search(linha):
            continue
        # A definition ("void Classe::nome(...) {"), not a call statement ("Classe::nome(...);").
        if (definicao.match(linha) and not linha.rstrip().endswith(";")
                and not re.search(r"[=(]\s*&?\s*(?:\w+::)+%s" % re.escape(nome), linha)):
            continue
        achados.append((caminho, i))
    return achados


def main():
    alvo = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else SRC
    fontes = {c: sem_comentarios(le(c)).split("\n") for c in arquivos(SRC, (".h", ".cpp"))}
    testes = {c: sem_comentarios(le(c)).split("\n") for c in arquivos(TESTS, (".h", ".cpp"))}
    ind_fontes, ind_testes = indice(fontes), indice(testes)

    so_testes, ninguem = [], []
    for cabecalho in arquivos(alvo, (".h",)):
        for nome, classe, linha in declaracoes(cabecalho):
            if usos(nome, fontes, ind_fontes, {(cabecalho, linha)}):
                continue
            rotulo = "%s:%d  %s%s" % (os.path.relpath(cabecalho, RAIZ), linha, classe + "::" if classe else "", nome)
            (so_testes if usos(nome, testes, ind_testes, set()) else ninguem).append(rotulo)

    telas = []
    for cabecalho in arquivos(alvo, (".h",)):
        proprio = os.path.splitext(cabecalho)[0]
        for linha in sem_comentarios(le(cabecalho)).split("\n"):
            m = CLASSE.match(linha)
            if not m or not TELA_BASE.search(m.group(2)):
                continue
            nome = m.group(1)
            fora = [c for c, _ in ind_fontes.get(nome, ()) if os.path.splitext(c)[0] != proprio]
            if not fora:
                em_testes = bool(ind_testes.get(nome))
                telas.append("%s  %s%s" % (os.path.relpath(cabecalho, RAIZ), nome, "  (tests only)" if em_testes else ""))

    print("Routines declared in src/ that only tests call (%d):" % len(so_testes))
    for r in so_testes:
        print("  " + r)
    print("\nRoutines declared in src/ that nothing calls (%d):" % len(ninguem))
    for r in ninguem:
        print("  " + r)
    print("\nScreens that no code outside their own files names (%d):" % len(telas))
    for t in telas:
        print("  " + t)
    return 0


if __name__ == "__main__":
    sys.exit(main())
