Attribute VB_Name = "modLedger"
'------------------------------------------------------------------------------
' modLedger: the household ledger's shared routines.
'
' Entries live on Sheet1, one per row: date, description, amount and the
' running balance. Everything here works on that layout.
'------------------------------------------------------------------------------
Option Explicit

Public Const LEDGER_TITLE As String = "Household Ledger"
Public Const CURRENCY_SIGN As String = "€"
Private Const FIRST_ENTRY_ROW As Long = 2

' How an amount is booked.
Public Enum EntryKind
    ekIncome = 1
    ekExpense = 2
    ekTransfer = 3
End Enum

' One line of the ledger, as the entry form collects it.
Public Type LedgerEntry
    Booked As Date
    Description As String * 40
    Amount As Currency
    Kind As EntryKind
End Type

Private Declare Function GetTickCount Lib "kernel32" () As Long
Private Declare Function GetUserName Lib "advapi32.dll" Alias "GetUserNameA" _
    (ByVal lpBuffer As String, nSize As Long) As Long

' Adds an entry below the last one and returns its row.
Public Function AddEntry(entry As LedgerEntry) As Long
Attribute AddEntry.VB_Description = "Adds an entry below the last one and returns its row."
    Dim sheet As Worksheet
    Dim row As Long

    Set sheet = ThisWorkbook.Worksheets(1)
    row = LastEntryRow(sheet) + 1
    With sheet
        .Cells(row, 1).Value = entry.Booked
        .Cells(row, 2).Value = Trim$(entry.Description)
        .Cells(row, 3).Value = SignedAmount(entry)
        .Cells(row, 4).Value = RunningBalance(sheet, row)
    End With
    AddEntry = row
End Function

' The amount as it counts towards the balance: expenses are negative.
Private Function SignedAmount(entry As LedgerEntry) As Currency
    Select Case entry.Kind
        Case ekIncome, ekTransfer
            SignedAmount = entry.Amount
        Case ekExpense
            SignedAmount = -entry.Amount
        Case Else
            Err.Raise vbObjectError + 513, "SignedAmount", "Unknown entry kind " & entry.Kind
    End Select
End Function

' The balance after the entry on the given row.
Public Function RunningBalance(sheet As Worksheet, ByVal row As Long) As Currency
    Dim r As Long
    Dim total As Currency

    For r = FIRST_ENTRY_ROW To row
        If IsNumeric(sheet.Cells(r, 3).Value) Then
            total = total + sheet.Cells(r, 3).Value
        End If
    Next r
    RunningBalance = total
End Function

Public Function LastEntryRow(sheet As Worksheet) As Long
    Dim row As Long

    row = FIRST_ENTRY_ROW
    Do While Len(sheet.Cells(row, 1).Value) > 0
        row = row + 1
    Loop
    LastEntryRow = row - 1
End Function

' "Household Ledger - 12 entries, balance € 1,234.50"
Public Function Summary() As String
    Dim sheet As Worksheet
    Dim count As Long

    Set sheet = ThisWorkbook.Worksheets(1)
    count = LastEntryRow(sheet) - FIRST_ENTRY_ROW + 1
    If count <= 0 Then
        Summary = LEDGER_TITLE & " - no entries yet"
    Else
        Summary = LEDGER_TITLE & " - " & count & IIf(count = 1, " entry", " entries") & _
                  ", balance " & CURRENCY_SIGN & " " & _
                  Format$(RunningBalance(sheet, LastEntryRow(sheet)), "#,##0.00")
    End If
End Function

' The name of the person booking, for the audit column.
Public Function CurrentUser() As String
    Dim buffer As String
    Dim size As Long

    buffer = String$(255, vbNullChar)
    size = Len(buffer)
    If GetUserName(buffer, size) <> 0 Then
        CurrentUser = Left$(buffer, size - 1)
    Else
        CurrentUser = "unknown"
    End If
End Function
