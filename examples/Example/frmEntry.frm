VERSION 5.00
Begin {C62A69F0-16DC-11CE-9E98-00AA00574A4F} frmEntry 
   Caption         =   "New Entry"
   ClientHeight    =   2880
   ClientLeft      =   45
   ClientTop       =   330
   ClientWidth     =   4560
   OleObjectBlob   =   "frmEntry.frx":0000
   StartUpPosition =   1  'CenterOwner
End
Attribute VB_Name = "frmEntry"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private Sub UserForm_Initialize()
    txtDate.Text = Format$(Date, "yyyy-mm-dd")
    With cboKind
        .AddItem "Income"
        .AddItem "Expense"
        .AddItem "Transfer"
        .ListIndex = 1
    End With
    lblSummary.Caption = Summary()
End Sub

Private Sub cmdAdd_Click()
    Dim entry As LedgerEntry

    If Not IsDate(txtDate.Text) Then
        MsgBox "Please type a date such as 2024-03-31.", vbExclamation, LEDGER_TITLE
        txtDate.SetFocus
        Exit Sub
    ElseIf Not IsNumeric(txtAmount.Text) Then
        MsgBox "The amount must be a number.", vbExclamation, LEDGER_TITLE
        txtAmount.SetFocus
        Exit Sub
    End If

    entry.Booked = CDate(txtDate.Text)
    entry.Description = txtDescription.Text
    entry.Amount = CCur(txtAmount.Text)
    entry.Kind = cboKind.ListIndex + 1
    AddEntry entry

    txtDescription.Text = vbNullString
    txtAmount.Text = vbNullString
    lblSummary.Caption = Summary()
End Sub

Private Sub cmdClose_Click()
    Unload Me
End Sub
